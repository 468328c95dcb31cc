#include "tst_planeditor_fixture.h"

#include "LibcGerman.h"

#include <PlanEditorModel.h>
#include <UserDefaults.h>
#include <Whitespace.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <ProjectFile.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file-size limit stands in for a full disk: writes beyond it fail, the program goes on.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ProjectFile::ignoreFileSizeSignal();
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        struct rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_active = m_active && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    struct rlimit m_saved {};
    bool m_active = false;
};

// A project whose plan the editor has loaded and written once.
struct EditorOnAPlan
{
    explicit EditorOnAPlan(const QString &root) : project(makeProject(root)), model(project)
    {
        model.load();
        model.addLane();
        lane = model.plan().lanes.first().id;
        path = planPath(project);
    }

    XcodeProject project;
    PlanEditorModel model;
    QUuid lane;
    QString path;
};

// Every file in the plan's folder, one after the other: where a version written there may lie.
QByteArray everythingBeside(const QString &path)
{
    const QDir folder = QFileInfo(path).dir();
    QByteArray everything;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        everything += readBytes(folder.filePath(name));
    return everything;
}

} // namespace

class TestPlanEditorModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void initialStateDoesNoIO();
    void withoutFastlaneNothingIsReadOrWritten();
    void fallbackLanguages_data();
    void fallbackLanguages();
    void existingPlanLoadsWithoutWriting();
    void fastlaneFolderAboveTheProjectIsReadAndWritten();
    void undecodablePlanIsKeptUntilFirstEditThenPreserved();
    void planLinkLeadingOutIsNeverWrittenNorCopied();
    void specialFilesNeverBlockLoading();
    void oversizedPlanIsMovedAsideWhole();
    void outsideChangeIsLoadedAgain_data();
    void outsideChangeIsLoadedAgain();
    void outsideChangeIsKeptAsideBeforeAWrite();
    void planCaughtHalfWrittenIsLoadedOnceComplete();
    void outsideWritesRacingEditsAreNeverLost();
    void slowOutsideWriterCaughtByAnEditLosesNothing_data();
    void slowOutsideWriterCaughtByAnEditLosesNothing();
    void inPlaceWriterRacingSavesLosesNothing();
    void killedSaveIsSettledAtTheNextLoad_data();
    void killedSaveIsSettledAtTheNextLoad();
    void secondCopyLeavesALivingSaveAlone_data();
    void secondCopyLeavesALivingSaveAlone();
    void keptVersionIsToldUntilClosedOrLoaded();
    void keptNoticeSaysWhyAVersionLiesAside();
    void replacedFastlaneFolderIsLoaded();
    void recreatedProjectFolderIsWatchedAgain_data();
    void recreatedProjectFolderIsWatchedAgain();
    void outsideChangeIsSeenWhileEditsGoOn();
    void keptCopiesAreNeverOverwritten();
    void failedWriteNamesTheSystemsReason();
    void systemsReasonIsGerman();
    void flagsManifestDecidesAdvancedArea_data();
    void flagsManifestDecidesAdvancedArea();
    void everyChangeIsSavedOnce();
    void writeFailureShowsErrorAndRecovers();
    void changeBackAfterFailedSaveWritesOnce();
    void loadClearsNoteAndError();
    void newNoteReplacesOldAndRestartsTimer();
    void projectChangeReloads();

    void laneDefaultNamesCountWhatExists();
    void removeLane_data();
    void removeLane();
    void lastLaneCannotBeRemoved();
    void emptyShotGoesToEndOfPlanInItsLane();
    void deleteShotKeepsOrderAndFile();
    void runLaneAndStartAll();
    void runStartsEvenWhenSaveFails();
    void planForRun_data();
    void planForRun();
    void recordedShotTargetLane_data();
    void recordedShotTargetLane();
    void recordedShotInFirstLaneMovesWithRemovedLane();
    void recordedShotJoinsFirstLaneWhenItsLaneIsGone();
    void shotBindingWritesWholeShot();

    void languageBinding();
    void flagBinding_data();
    void flagBinding();
    void variablesAndArguments();
    void launchValuesHandedOver();
    void planLocation();

    void exportWithoutFastlaneDoesNothing();
    void exportWritesBothFilesAndNote();
    void exportFailureShowsOnlyError();

private:
    // A project whose plan folder is blocked by a plain file at m_blocker: saving fails until it goes.
    XcodeProject blockedProject()
    {
        const XcodeProject project = makeProject(m_dir->path());
        m_blocker = blockPlanFolder(project);
        return project;
    }

    // A project whose "shots.json" holds one plan, and a second plan, made by another save,
    // in a file of that name beside the project.
    struct TwoVersions
    {
        ScreenshotPlan onDisk;
        ScreenshotPlan other;
        XcodeProject project;
        QString otherFile;
    };
    TwoVersions twoVersions(const QString &onDiskShot, const QString &otherShot, const QString &otherFile)
    {
        TwoVersions versions;
        versions.onDisk = ScreenshotPlan::makeDefault({QStringLiteral("fi-FI")});
        versions.onDisk.shots.append(makeShot(onDiskShot, std::nullopt, 1));
        versions.other = ScreenshotPlan::makeDefault({QStringLiteral("da-DK")});
        versions.other.shots.append(makeShot(otherShot, std::nullopt, 2));
        ProjectSpec spec;
        spec.shotsJson = versions.onDisk.encode();
        versions.project = makeProject(m_dir->path(), spec);
        versions.otherFile = m_dir->filePath(otherFile);
        if (!writeBytes(versions.otherFile, versions.other.encode()))
            versions.otherFile.clear();
        return versions;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_blocker;
};

void TestPlanEditorModel::initTestCase()
{
    static QTemporaryDir defaults;
    UserDefaults::useFile(defaults.filePath(QStringLiteral("defaults.ini")));
}

void TestPlanEditorModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPlanEditorModel::initialStateDoesNoIO()
{
    const ScreenshotPlan stored = ScreenshotPlan::makeDefault({QStringLiteral("ja")});
    ProjectSpec spec;
    spec.shotsJson = stored.encode();
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    QCOMPARE(model.plan().languages, QStringList{QStringLiteral("en")});
    QVERIFY(model.plan() != model.savedPlan()); // two default plans, two lane ids
    QVERIFY(!model.hasLoaded());

    // Nothing reaches the disk before loading, not even through an operation.
    model.addLane();
    model.startAll();
    model.exportSnapshotTest();
    QCOMPARE(readBytes(planPath(project)), *spec.shotsJson);
    QCOMPARE(QDir(QFileInfo(planPath(project)).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("shots.json")});
}

void TestPlanEditorModel::withoutFastlaneNothingIsReadOrWritten()
{
    ProjectSpec spec;
    spec.fastlane = false;
    spec.regions = QStringList{QStringLiteral("de")};
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan().languages, QStringList{QStringLiteral("en")});
    QCOMPARE(model.savedPlan().languages, QStringList{QStringLiteral("en")});
    QVERIFY(model.plan().lanes.first().id != model.savedPlan().lanes.first().id);
    model.addLane();
    model.exportSnapshotTest();
    QVERIFY(!model.saveError() && !model.saveNote());
    QCOMPARE(QDir(project.url).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Demo.xcodeproj")});
}

void TestPlanEditorModel::fallbackLanguages_data()
{
    QTest::addColumn<bool>("xcodeproj");
    QTest::addColumn<std::optional<QStringList>>("regions");
    QTest::addColumn<QStringList>("languages");

    const QStringList fallback{QStringLiteral("de-DE"), QStringLiteral("en-GB")};
    QTest::newRow("no xcodeproj") << false << std::optional<QStringList>() << fallback;
    QTest::newRow("no regions") << true << std::optional<QStringList>() << fallback;
    QTest::newRow("only Base") << true << std::optional<QStringList>(QStringList{QStringLiteral("Base")}) << fallback;
    QTest::newRow("project regions") << true
                                     << std::optional<QStringList>(QStringList{QStringLiteral("en"), QStringLiteral("Base"),
                                                                               QStringLiteral("ja"), QStringLiteral("\"zh-Hans\"")})
                                     << QStringList{QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh-Hans")};
}

void TestPlanEditorModel::fallbackLanguages()
{
    QFETCH(bool, xcodeproj);
    QFETCH(std::optional<QStringList>, regions);
    QFETCH(QStringList, languages);

    ProjectSpec spec;
    spec.xcodeproj = xcodeproj;
    spec.regions = regions;
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    QSignalSpy planChanged(&model, &PlanEditorModel::planChanged);
    model.load();

    QCOMPARE(model.plan().languages, languages);
    QCOMPARE(model.plan().lanes.size(), 1);
    QCOMPARE(model.plan().lanes.first().name, QStringLiteral("Screenshots"));
    QVERIFY(model.plan().shots.isEmpty());
    QCOMPARE(model.savedPlan(), model.plan());
    QCOMPARE(planChanged.count(), 1);
    QVERIFY(!QFileInfo::exists(planPath(project))); // nothing written until the first edit

    model.addLane();
    QCOMPARE(planOnDisk(project), model.plan());
}

void TestPlanEditorModel::existingPlanLoadsWithoutWriting()
{
    ScreenshotPlan stored = ScreenshotPlan::makeDefault({QStringLiteral("fr-FR")});
    stored.shots.append(makeShot(QStringLiteral("Start"), std::nullopt, 2));
    ProjectSpec spec;
    spec.shotsJson = stored.encode() + "\n"; // not byte-identical to what we would write
    const XcodeProject project = makeProject(m_dir->path(), spec);
    const QDateTime modified = QFileInfo(planPath(project)).lastModified();

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan(), stored);
    QCOMPARE(model.savedPlan(), stored);
    QCOMPARE(readBytes(planPath(project)), *spec.shotsJson);
    QCOMPARE(QFileInfo(planPath(project)).lastModified(), modified);
}

// A repository with its project in a subfolder and its fastlane folder at the top: the plan
// lies outside the project's own folder but inside the repository, and is its plan.
void TestPlanEditorModel::fastlaneFolderAboveTheProjectIsReadAndWritten()
{
    ScreenshotPlan stored = ScreenshotPlan::makeDefault({QStringLiteral("fr-FR")});
    stored.shots.append(makeShot(QStringLiteral("Start"), std::nullopt, 1));
    ProjectSpec spec;
    spec.shotsJson = stored.encode();
    const XcodeProject repository = makeProject(m_dir->path(), spec, QStringLiteral("Repo"));
    ProjectSpec withoutFastlane;
    withoutFastlane.fastlane = false;
    XcodeProject project = makeProject(repository.url, withoutFastlane, QStringLiteral("App"));
    project.hasFastlane = true;
    project.fastlaneDirectory = repository.fastlaneDirectory;

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan(), stored);
    model.addLane();
    QCOMPARE(model.saveError(), std::nullopt);
    QCOMPARE(planOnDisk(project), model.plan());

    // What "shots.json" links to still has to stay inside the repository.
    const QString outside = QDir(m_dir->path()).filePath(QStringLiteral("outside.json"));
    QVERIFY(writeBytes(outside, stored.encode()));
    QVERIFY(QFile::remove(planPath(project)));
    QVERIFY(QFile::link(outside, planPath(project)));
    model.addLane();
    QVERIFY(model.saveError().has_value());
    QCOMPARE(readBytes(outside), stored.encode());
}

void TestPlanEditorModel::undecodablePlanIsKeptUntilFirstEditThenPreserved()
{
    const QByteArray broken = "{\"languages\": [\"de-DE\",], \"shots\": []}"; // one stray comma
    ProjectSpec spec;
    spec.shotsJson = broken;
    const XcodeProject project = makeProject(m_dir->path(), spec);
    const QString kept = planPath(project) + QStringLiteral(".unreadable");

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    QVERIFY(!model.saveError());
    QCOMPARE(readBytes(planPath(project)), broken);
    QVERIFY(!QFileInfo::exists(kept));

    model.addLane();
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(readBytes(kept), broken);

    // Kept once: later writes leave the copy alone.
    QVERIFY(QFile::remove(kept));
    model.addLane();
    QVERIFY(!QFileInfo::exists(kept));

    // A plan that decodes is never copied aside.
    PlanEditorModel again(project);
    again.load();
    again.addLane();
    QVERIFY(!QFileInfo::exists(kept));
}

void TestPlanEditorModel::planLinkLeadingOutIsNeverWrittenNorCopied()
{
    // A cloned project whose plan file links to a private file elsewhere.
    const QString secret = m_dir->filePath(QStringLiteral("home/.ssh/id_ed25519"));
    QVERIFY(writeBytes(secret, "-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    const XcodeProject project = makeProject(m_dir->path());
    QVERIFY(QDir().mkpath(QFileInfo(planPath(project)).path()));
    QVERIFY(QFile::link(secret, planPath(project)));

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    model.addLane();
    QCOMPARE(model.saveError(), QStringLiteral("Konnte nicht speichern: „%1“ führt aus dem Projektordner hinaus.")
                                    .arg(planPath(project)));
    model.exportSnapshotTest();
    QVERIFY(model.saveError()->startsWith(QStringLiteral("Konnte nicht erzeugen: ")));
    QCOMPARE(readBytes(secret), QByteArray("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    QVERIFY(QFileInfo(planPath(project)).isSymLink());
    QCOMPARE(QDir(QFileInfo(planPath(project)).path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("shots.json")});
    QCOMPARE(QDir(QFileInfo(secret).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("id_ed25519")});

    // A link that stays inside the project behaves as the file it leads to.
    QVERIFY(QFile::remove(planPath(project)));
    const QString inside = QDir(project.url).filePath(QStringLiteral("plans/shots.json"));
    QVERIFY(writeBytes(inside, ScreenshotPlan::makeDefault({QStringLiteral("ja")}).encode()));
    QVERIFY(QFile::link(QStringLiteral("../../plans/shots.json"), planPath(project)));
    model.load();
    QCOMPARE(model.plan().languages, QStringList{QStringLiteral("ja")});
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(ScreenshotPlan::decode(readBytes(inside)), model.plan());
    QVERIFY(QFileInfo(planPath(project)).isSymLink());
}

void TestPlanEditorModel::specialFilesNeverBlockLoading()
{
    ProjectSpec spec;
    spec.xcodeproj = false;
    XcodeProject project = makeProject(m_dir->path(), spec);
    const QString xcodeproj = QDir(project.url).filePath(QStringLiteral("Demo.xcodeproj"));
    QVERIFY(QDir().mkpath(xcodeproj));
    QVERIFY(QDir().mkpath(QFileInfo(planPath(project)).path()));
    project.xcodeprojPath = xcodeproj;
    // FIFOs without a writer: a plain open of any of them waits for good.
    for (const QString &path : {planPath(project), QDir(project.url).filePath(QStringLiteral("velorance-flags.json")),
                                QDir(xcodeproj).filePath(QStringLiteral("project.pbxproj"))})
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    PlanEditorModel model(project);
    model.load();
    QVERIFY(model.supportedLocales().isEmpty());
    QVERIFY(model.availableFlags().isEmpty());
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    model.addLane();
    QCOMPARE(model.saveError(),
             QStringLiteral("Konnte nicht speichern: „%1“ ist keine gewöhnliche Datei.").arg(planPath(project)));
    struct stat status;
    QCOMPARE(::lstat(QFile::encodeName(planPath(project)).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));

    // A device under the flags' name is refused the same way (and never read to its end).
    QVERIFY(QFile::remove(QDir(project.url).filePath(QStringLiteral("velorance-flags.json"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QDir(project.url).filePath(QStringLiteral("velorance-flags.json"))));
    model.load();
    QVERIFY(model.availableFlags().isEmpty());
}

void TestPlanEditorModel::oversizedPlanIsMovedAsideWhole()
{
    const XcodeProject project = makeProject(m_dir->path());
    QVERIFY(QDir().mkpath(QFileInfo(planPath(project)).path()));
    QFile big(planPath(project));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(ProjectFile::maximumSize + 1)); // sparse
    big.close();
    const ProjectFile::Stamp original = ProjectFile::stamp(planPath(project));

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), model.plan());
    // Moved, never read or copied: the kept file is the very file that was there.
    const ProjectFile::Stamp kept = ProjectFile::stamp(planPath(project) + QStringLiteral(".unreadable"));
    QCOMPARE(kept.inode, original.inode);
    QCOMPARE(kept.size, ProjectFile::maximumSize + 1);
}

void TestPlanEditorModel::outsideChangeIsLoadedAgain_data()
{
    QTest::addColumn<bool>("replaced"); // by rename (git, atomic editors) or written in place
    QTest::newRow("replaced") << true;
    QTest::newRow("in place") << false;
}

void TestPlanEditorModel::outsideChangeIsLoadedAgain()
{
    QFETCH(bool, replaced);
    ProjectSpec spec;
    spec.shotsJson = ScreenshotPlan::makeDefault({QStringLiteral("de-DE")}).encode();
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QCOMPARE(model.plan().lanes.size(), 2);
    QSignalSpy planChanged(&model, &PlanEditorModel::planChanged);
    QTest::qWait(100); // the editor's own write is no outside change
    QCOMPARE(planChanged.count(), 0);

    ScreenshotPlan outside = ScreenshotPlan::makeDefault({QStringLiteral("fr-FR")});
    outside.shots.append(makeShot(QStringLiteral("Von außen"), std::nullopt, 1));
    const QByteArray bytes = outside.encode().replace("    ", "  "); // another writer's layout
    if (replaced) {
        QVERIFY(writeBytes(planPath(project) + QStringLiteral(".new"), bytes));
        QVERIFY(::rename(QFile::encodeName(planPath(project) + QStringLiteral(".new")).constData(),
                         QFile::encodeName(planPath(project)).constData()) == 0);
    } else {
        QVERIFY(writeBytes(planPath(project), bytes));
    }
    QTRY_COMPARE(model.plan(), outside);
    QCOMPARE(model.savedPlan(), outside);
    QCOMPARE(readBytes(planPath(project)), bytes); // loading wrote nothing

    // Still watched after the replacement: the next change is seen too, and edits go on.
    outside.languages = {QStringLiteral("it")};
    QVERIFY(writeBytes(planPath(project), outside.encode()));
    QTRY_COMPARE(model.plan(), outside);
    model.addLane();
    QCOMPARE(planOnDisk(project), model.plan());
    QVERIFY(!QFileInfo::exists(planPath(project) + QStringLiteral(".kept")));
}

void TestPlanEditorModel::outsideChangeIsKeptAsideBeforeAWrite()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    // Changed outside, and an edit comes before the watcher is heard.
    const QByteArray theirs = ScreenshotPlan::makeDefault({QStringLiteral("pt-BR")}).encode();
    QVERIFY(writeBytes(planPath(project), theirs));
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(readBytes(planPath(project) + QStringLiteral(".kept")), theirs);

    // A file removed outside leaves nothing to keep; only touching it changes nothing either.
    QVERIFY(QFile::remove(planPath(project)));
    model.addLane();
    QCOMPARE(planOnDisk(project), model.plan());
    const QByteArray ours = readBytes(planPath(project));
    QVERIFY(writeBytes(planPath(project), ours));
    model.addLane();
    QCOMPARE(QDir(QFileInfo(planPath(project)).path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("shots.json"), QStringLiteral("shots.json.kept")}));
}

void TestPlanEditorModel::planCaughtHalfWrittenIsLoadedOnceComplete()
{
    ScreenshotPlan complete = ScreenshotPlan::makeDefault({QStringLiteral("es-ES")});
    complete.shots.append(makeShot(QStringLiteral("Ganz"), std::nullopt, 3));
    const QByteArray bytes = complete.encode();
    ProjectSpec spec;
    spec.shotsJson = bytes.left(bytes.size() / 2);
    const XcodeProject project = makeProject(m_dir->path(), spec);

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    QFile file(planPath(project));
    QVERIFY(file.open(QIODevice::Append));
    file.write(bytes.mid(bytes.size() / 2));
    file.close();
    QTRY_COMPARE(model.plan(), complete);
    QCOMPARE(readBytes(planPath(project)), bytes);

    // Broken while watched: the plan shown stays, and the broken bytes are kept at the next write.
    QVERIFY(writeBytes(planPath(project), bytes.left(100)));
    QTest::qWait(200);
    QCOMPARE(model.plan(), complete);
    model.addLane();
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(readBytes(planPath(project) + QStringLiteral(".kept")), bytes.left(100));
}

// Another program writes the plan (a new file renamed over it) while the user edits: every
// version it wrote must end up in the plan file or in a kept file.
void TestPlanEditorModel::outsideWritesRacingEditsAreNeverLost()
{
    EditorOnAPlan editor(m_dir->path());
    PlanEditorModel &model = editor.model;
    const QUuid lane = editor.lane;
    const QString path = editor.path;

    constexpr int rounds = 300;
    QList<QByteArray> versions;
    for (int i = 0; i < rounds; ++i)
        versions.append(ScreenshotPlan::makeDefault({QStringLiteral("outside-%1").arg(i)}).encode());
    const QByteArray native = QFile::encodeName(path);
    const QByteArray writerTemporary = native + ".writer";
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int i = 0; i < rounds && !stop.load(); ++i) {
            const int fd = ::open(writerTemporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return;
            const bool whole = ::write(fd, versions.at(i).constData(), size_t(versions.at(i).size())) == versions.at(i).size();
            ::close(fd);
            if (!whole || ::rename(writerTemporary.constData(), native.constData()) != 0)
                return;
            written.store(i + 1);
            // The next version only once an edit replaced this one: the writer never
            // replaces its own.
            while (!stop.load() && readBytes(path) == versions.at(i))
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int i = 0; i < rounds && written.load() < rounds; ++i)
        model.setLaneName(lane, QStringLiteral("Bearbeitet %1").arg(i));
    stop.store(true);
    writer.join();
    QVERIFY(!model.saveError());

    const QByteArray everything = everythingBeside(path);
    int lost = 0;
    for (int i = 0; i < written.load(); ++i)
        lost += everything.contains("\"outside-" + QByteArray::number(i) + '"') ? 0 : 1;
    qInfo("%d of %d outside versions lost", lost, written.load());
    QCOMPARE(lost, 0);
}

void TestPlanEditorModel::slowOutsideWriterCaughtByAnEditLosesNothing_data()
{
    QTest::addColumn<bool>("exchange");
    QTest::newRow("names exchanged") << true;
    QTest::newRow("kept, then renamed") << false;
}

// A writer that truncates the file, writes half, pauses and writes the rest: an edit in the
// pause keeps the file itself aside, so the second half lands there too.
void TestPlanEditorModel::slowOutsideWriterCaughtByAnEditLosesNothing()
{
    QFETCH(bool, exchange);
    ProjectFile::setExchangeUsed(exchange);
    const auto restore = qScopeGuard([] { ProjectFile::setExchangeUsed(true); });
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();

    const QByteArray theirs = ScreenshotPlan::makeDefault({QStringLiteral("pt-PT")}).encode();
    const qsizetype half = theirs.size() / 2;
    const int fd = ::open(QFile::encodeName(planPath(project)).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closeWriter = qScopeGuard([fd] { ::close(fd); });
    QCOMPARE(::write(fd, theirs.constData(), size_t(half)), half);
    model.addLane();
    QCOMPARE(::write(fd, theirs.constData() + half, size_t(theirs.size() - half)), theirs.size() - half);

    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(readBytes(planPath(project) + QStringLiteral(".kept")), theirs);
}

// A tool that reacts to every save by appending to the plan file in place (a formatter on save,
// a sync client): its bytes land on the editor's new file right after the swap, often before
// the editor has taken that file's stamp. Each record must end up in the plan file or in a
// kept file, never be taken for the editor's own write and removed with it.
void TestPlanEditorModel::inPlaceWriterRacingSavesLosesNothing()
{
    EditorOnAPlan editor(m_dir->path());
    PlanEditorModel &model = editor.model;
    const QUuid lane = editor.lane;
    const QString path = editor.path;
    const QByteArray native = QFile::encodeName(path);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).path()).constData(), IN_MOVED_TO) >= 0);
    const auto record = [](int number) { return "\n<outside-" + QByteArray::number(number) + ">\n"; };
    std::atomic<bool> stop{false};
    std::atomic<int> appended{0};
    std::thread writer([&] {
        alignas(struct inotify_event) char events[4096];
        while (!stop.load()) {
            struct pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t length = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(events + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                if (event->len == 0 || qstrcmp(event->name, "shots.json") != 0)
                    continue;
                const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0)
                    continue;
                const QByteArray bytes = record(appended.load());
                if (::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size())
                    appended.fetch_add(1);
                ::close(fd);
            }
        }
    });
    QElapsedTimer clock;
    clock.start();
    int saves = 0;
    while (saves < 400 && clock.elapsed() < 3000)
        model.setLaneName(lane, QStringLiteral("Bearbeitet %1").arg(++saves));
    QTest::qWait(50); // the reaction to the last save
    stop.store(true);
    writer.join();
    QVERIFY(!model.saveError());
    QVERIFY(appended.load() > 0);

    const QByteArray everything = everythingBeside(path);
    int lost = 0;
    for (int i = 0; i < appended.load(); ++i)
        lost += everything.contains(record(i)) ? 0 : 1;
    qInfo("%d saves, %d records appended, %d lost", saves, appended.load(), lost);
    QCOMPARE(lost, 0);
}

void TestPlanEditorModel::killedSaveIsSettledAtTheNextLoad_data()
{
    QTest::addColumn<QString>("moment"); // where the saving process is killed
    QTest::addColumn<QString>("shown");  // the plan shown after the next load: "new" or "outside"
    QTest::addColumn<QString>("kept");   // what "shots.json.kept" holds then
    QTest::addColumn<bool>("told");      // whether that load says it kept a version

    QTest::newRow("new version written, not yet swapped in") << "written" << "outside" << "new" << true;
    QTest::newRow("swapped in, the replaced one not yet kept") << "exchanged" << "new" << "outside" << true;
    // Where names cannot be exchanged, the one kept aside is kept already; the new one is
    // waiting to be renamed in, and no plan file is there: it is put in place, and that is told.
    QTest::newRow("kept aside, not yet renamed in") << "kept-aside" << "new" << "outside" << true;
}

// A save killed at its dangerous moments by SIGKILL, in a process of its own: the next load
// leaves no temporary file behind, loses neither version and shows a whole plan.
void TestPlanEditorModel::killedSaveIsSettledAtTheNextLoad()
{
    QFETCH(QString, moment);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    QFETCH(bool, told);
    const auto [outside, edited, project, newPlan] =
        twoVersions(QStringLiteral("Von außen"), QStringLiteral("Bearbeitet"), QStringLiteral("new.json"));
    QVERIFY(!newPlan.isEmpty());

    QProcess saving;
    saving.start(QStringLiteral(PLAN_SAVE_PROBE), {*project.fastlaneDirectory, project.fastlaneRoot(), moment, newPlan});
    QVERIFY(saving.waitForFinished(10000));
    QCOMPARE(saving.exitStatus(), QProcess::CrashExit);
    const QDir folder = QFileInfo(planPath(project)).dir();
    QCOMPARE(folder.entryList({QStringLiteral("shots.json.*.tmp")}, QDir::Files).size(), 1);

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.plan(), shown == QStringLiteral("new") ? edited : outside);
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(ScreenshotPlan::decode(readBytes(planPath(project) + QStringLiteral(".kept"))),
             kept == QStringLiteral("new") ? edited : outside);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("shots.json"), QStringLiteral("shots.json.kept")}));
    QCOMPARE(model.keptNotice().has_value(), told);
}

namespace {

// Whether the process is stopped (SIGSTOP): its state in /proc is "T".
bool isStopped(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = status.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) == "T";
}

// The names a notice quotes that are not there beside the plan.
QStringList missingNamesIn(const std::optional<QString> &notice, const QDir &folder)
{
    QStringList missing;
    if (!notice)
        return missing;
    for (const QString &part : notice->split(QStringLiteral("„")).mid(1)) {
        const QString name = part.section(QStringLiteral("“"), 0, 0);
        if (!QFileInfo::exists(folder.filePath(name)))
            missing.append(name);
    }
    return missing;
}

// Every plan among the files beside the plan, "shots.json" and what was kept.
QList<ScreenshotPlan> plansBeside(const QDir &folder)
{
    QList<ScreenshotPlan> plans;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (const auto plan = ScreenshotPlan::decode(readBytes(folder.filePath(name))))
            plans.append(*plan);
    }
    return plans;
}

} // namespace

void TestPlanEditorModel::secondCopyLeavesALivingSaveAlone_data()
{
    QTest::addColumn<QString>("moment"); // where the other copy's save is stopped
    QTest::newRow("new version written, not yet swapped in") << "written";
    QTest::newRow("swapped in, the replaced one not yet settled") << "exchanged";
    QTest::newRow("taken aside, not yet renamed in") << "kept-aside";
}

// Another copy of the program is stopped in the middle of a save; this one loads and saves
// meanwhile. Neither takes the other's files, neither fails, no version is lost and no notice
// names a file that is not there.
void TestPlanEditorModel::secondCopyLeavesALivingSaveAlone()
{
    QFETCH(QString, moment);
    const auto [first, theirs, project, theirPlan] =
        twoVersions(QStringLiteral("Zuerst"), QStringLiteral("Aus der anderen Kopie"), QStringLiteral("theirs.json"));
    QVERIFY(!theirPlan.isEmpty());
    const QDir folder = QFileInfo(planPath(project)).dir();

    QProcess other;
    other.start(QStringLiteral(PLAN_SAVE_PROBE),
                {*project.fastlaneDirectory, project.fastlaneRoot(), moment, theirPlan, QStringLiteral("pause")});
    QVERIFY(other.waitForStarted());
    const auto cleanup = qScopeGuard([&] {
        if (other.state() != QProcess::NotRunning && other.processId() > 0) {
            ::kill(pid_t(other.processId()), SIGKILL);
            other.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(isStopped(other.processId()), 10000);
    const QStringList temporaries = folder.entryList({QStringLiteral("shots.json.*.tmp")}, QDir::Files);
    QVERIFY(!temporaries.isEmpty());

    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.saveError(), std::nullopt);
    QCOMPARE(missingNamesIn(model.keptNotice(), folder), QStringList());
    const ScreenshotPlan shown = model.plan();
    model.addLane();
    QCOMPARE(model.saveError(), std::nullopt);
    const ScreenshotPlan ours = model.plan();
    for (const QString &name : temporaries)
        QVERIFY2(folder.exists(name), qPrintable(name));

    QCOMPARE(::kill(pid_t(other.processId()), SIGCONT), 0);
    QVERIFY(other.waitForFinished(10000));
    const QString told = QString::fromUtf8(other.readAllStandardOutput()).trimmed();
    QCOMPARE(other.exitCode(), 0);
    QVERIFY2(told.startsWith(QStringLiteral("kept")), qPrintable(told));
    for (const QString &name : told.mid(4).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY2(folder.exists(name), qPrintable(name));

    // Both edits lie in a file; the other copy's only when this one did not go on from it.
    const QList<ScreenshotPlan> plans = plansBeside(folder);
    QVERIFY(plans.contains(ours));
    if (shown != theirs)
        QVERIFY(plans.contains(theirs));
    QCOMPARE(folder.entryList({QStringLiteral("shots.json.*.tmp")}, QDir::Files), QStringList());
    QTest::qWait(100); // the watcher's look at the other copy's save
    QCOMPARE(model.saveError(), std::nullopt);
    QCOMPARE(missingNamesIn(model.keptNotice(), folder), QStringList());
}

// The plan's folder is replaced by a file (a save fails), then put back holding another plan;
// the next edit keeps that plan aside, and the page says where it went.
void TestPlanEditorModel::keptVersionIsToldUntilClosedOrLoaded()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QCOMPARE(model.keptNotice(), std::nullopt);

    const QString planFolder = QFileInfo(planPath(project)).path();
    const QString away = m_dir->filePath(QStringLiteral("away"));
    QVERIFY(QDir().rename(planFolder, away));
    QVERIFY(writeBytes(planFolder, "kein Ordner"));
    model.addLane();
    QVERIFY(model.saveError());
    ScreenshotPlan restored = ScreenshotPlan::makeDefault({QStringLiteral("nl-NL")});
    restored.shots.append(makeShot(QStringLiteral("Aus der Sicherung"), std::nullopt, 1));
    QVERIFY(writeBytes(away + QStringLiteral("/shots.json"), restored.encode()));
    QVERIFY(QFile::remove(planFolder));
    QVERIFY(QDir().rename(away, planFolder));
    QSignalSpy changed(&model, &PlanEditorModel::stateChanged);
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(ScreenshotPlan::decode(readBytes(planPath(project) + QStringLiteral(".kept"))), restored);
    QCOMPARE(model.keptNotice(), QStringLiteral("„shots.json“ wurde außerhalb geändert, während du bearbeitet hast. "
                                                "Deine Fassung ist gespeichert, die andere liegt jetzt unter "
                                                "„shots.json.kept“."));
    QVERIFY(changed.count() > 0);

    // It stays through later saves until closed; the next version kept is told by its name.
    model.addLane();
    QVERIFY(model.keptNotice());
    model.closeKeptNotice();
    QCOMPARE(model.keptNotice(), std::nullopt);
    QVERIFY(writeBytes(planPath(project), restored.encode()));
    model.addLane();
    QCOMPARE(model.keptNotice(), QStringLiteral("„shots.json“ wurde außerhalb geändert, während du bearbeitet hast. "
                                                "Deine Fassung ist gespeichert, die andere liegt jetzt unter "
                                                "„shots.json.kept.1“."));
    // A second one before it is closed: counted, and the newest named.
    QVERIFY(writeBytes(planPath(project), restored.encode()));
    model.addLane();
    const QString twice = QStringLiteral("„shots.json“ wurde 2-mal außerhalb geändert, während du bearbeitet hast. "
                                         "Deine Fassung ist gespeichert, die anderen liegen daneben, die neueste unter "
                                         "„shots.json.kept.2“.");
    QCOMPARE(model.keptNotice(), twice);
    model.load();
    QCOMPARE(model.keptNotice(), std::nullopt);

    // Several kept by one load: one sentence with their number and the newest name.
    const QByteArray other = ScreenshotPlan::makeDefault({QStringLiteral("sv-SE")}).encode();
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".1a.tmp"), other));
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".2b.tmp"), restored.encode()));
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".3c.tmp"), other));
    QFile newest(planPath(project) + QStringLiteral(".2b.tmp"));
    QVERIFY(newest.open(QIODevice::ReadWrite));
    QVERIFY(newest.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    newest.close();
    model.load();
    const std::optional<QString> three = model.keptNotice();
    QVERIFY(three);
    QVERIFY2(three->startsWith(QStringLiteral("Unterbrochene Speichervorgänge haben 3 weitere Fassungen hinterlassen, "
                                              "die neueste liegt jetzt unter „shots.json.kept")),
             qPrintable(*three));
    const QString newestName = three->section(QStringLiteral("„"), 1).section(QStringLiteral("“"), 0, 0);
    QCOMPARE(ScreenshotPlan::decode(readBytes(QFileInfo(planPath(project)).dir().filePath(newestName))), restored);

    // One removed is no longer counted; none left, no notice.
    QDir folder = QFileInfo(planPath(project)).dir();
    QVERIFY(folder.remove(newestName));
    QTRY_VERIFY(model.keptNotice() && model.keptNotice()->startsWith(
        QStringLiteral("Unterbrochene Speichervorgänge haben 2 weitere Fassungen hinterlassen")));
    QVERIFY(!model.keptNotice()->contains(newestName));
    for (const QString &name : folder.entryList({QStringLiteral("shots.json.kept*")}, QDir::Files))
        QVERIFY(folder.remove(name));
    QTRY_COMPARE(model.keptNotice(), std::nullopt);
}

// Each cause is told in a sentence of its own: a plan the load could not read is kept at the
// first edit as unreadable, what a killed save left is kept or put back.
void TestPlanEditorModel::keptNoticeSaysWhyAVersionLiesAside()
{
    ProjectSpec spec;
    spec.shotsJson = "{\"languages\": [\"de-DE\",], \"shots\": []}"; // one stray comma
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    QCOMPARE(model.keptNotice(), std::nullopt);
    model.addLane();
    QCOMPARE(model.keptNotice(),
             QStringLiteral("„shots.json“ war nicht lesbar und liegt jetzt unter „shots.json.unreadable“."));

    const QByteArray leftover = ScreenshotPlan::makeDefault({QStringLiteral("sv-SE")}).encode();
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".1a.tmp"), leftover));
    model.load();
    QCOMPARE(model.keptNotice(), QStringLiteral("Ein unterbrochenes Speichern hat eine weitere Fassung hinterlassen. "
                                                "Sie liegt jetzt unter „shots.json.kept“."));

    QVERIFY(QFile::remove(planPath(project)));
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".1b.tmp"), leftover));
    model.load();
    QCOMPARE(model.plan(), *ScreenshotPlan::decode(leftover));
    QCOMPARE(model.keptNotice(), QStringLiteral("Ein unterbrochenes Speichern wurde abgeschlossen: du siehst die "
                                                "Fassung, die es hinterlassen hat."));
}

// A branch switch deletes the fastlane folder and, a while later, brings it back with another
// plan: the editor loads that plan, and the next edit goes on from it.
void TestPlanEditorModel::replacedFastlaneFolderIsLoaded()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QTest::qWait(100); // the editor's own write is no outside change

    QVERIFY(QDir(*project.fastlaneDirectory).removeRecursively());
    QTest::qWait(200); // looked at while it is gone
    ScreenshotPlan other = ScreenshotPlan::makeDefault({QStringLiteral("sv-SE")});
    other.shots.append(makeShot(QStringLiteral("Anderer Zweig"), std::nullopt, 1));
    QVERIFY(writeBytes(planPath(project), other.encode()));
    QTRY_COMPARE(model.plan(), other);

    model.addLane();
    QCOMPARE(planOnDisk(project)->shots, other.shots);
    QCOMPARE(planOnDisk(project), model.plan());
    QVERIFY(!QFileInfo::exists(planPath(project) + QStringLiteral(".kept")));

    // Watched again below the new folder too.
    QTest::qWait(100);
    other.languages = {QStringLiteral("nb-NO")};
    QVERIFY(writeBytes(planPath(project), other.encode()));
    QTRY_COMPARE(model.plan(), other);
}

void TestPlanEditorModel::recreatedProjectFolderIsWatchedAgain_data()
{
    QTest::addColumn<bool>("repositoryTop"); // the fastlane folder lies at the repository's top
    QTest::newRow("project folder") << false;
    QTest::newRow("repository's top") << true;
}

// The folder holding the fastlane folder is removed and made again, as a fresh clone does:
// later outside rewrites of the plan are still loaded.
void TestPlanEditorModel::recreatedProjectFolderIsWatchedAgain()
{
    QFETCH(bool, repositoryTop);
    XcodeProject project = makeProject(m_dir->path(), {}, QStringLiteral("Repo"));
    if (repositoryTop) {
        ProjectSpec withoutFastlane;
        withoutFastlane.fastlane = false;
        const QString fastlane = *project.fastlaneDirectory;
        project = makeProject(project.url, withoutFastlane, QStringLiteral("App"));
        project.hasFastlane = true;
        project.fastlaneDirectory = fastlane;
    }
    const QString top = project.fastlaneRoot();
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QTest::qWait(100); // the editor's own write is no outside change

    QVERIFY(QDir(top).removeRecursively());
    QTest::qWait(200); // looked at while it is gone
    ScreenshotPlan cloned = ScreenshotPlan::makeDefault({QStringLiteral("pl-PL")});
    cloned.shots.append(makeShot(QStringLiteral("Frisch geklont"), std::nullopt, 1));
    QVERIFY(QDir().mkpath(top));
    QTest::qWait(100); // the folder alone, as a clone makes it first
    QVERIFY(writeBytes(planPath(project), cloned.encode()));
    QTRY_COMPARE_WITH_TIMEOUT(model.plan(), cloned, 1000);

    // Armed again below it: the next rewrite is seen too.
    cloned.languages = {QStringLiteral("cs-CZ")};
    QVERIFY(writeBytes(planPath(project) + QStringLiteral(".new"), cloned.encode()));
    QCOMPARE(::rename(QFile::encodeName(planPath(project) + QStringLiteral(".new")).constData(),
                      QFile::encodeName(planPath(project)).constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(model.plan(), cloned, 1000);
}

// Someone types faster than the check's delay while another program writes the plan now and
// then: the editor's own writes must not keep putting off the look at the file.
void TestPlanEditorModel::outsideChangeIsSeenWhileEditsGoOn()
{
    EditorOnAPlan editor(m_dir->path());
    PlanEditorModel &model = editor.model;
    const QUuid lane = editor.lane;
    const QString path = editor.path;

    // A keystroke every 20 ms; between two, the other program writes a version of its own at an
    // offset that changes from one keystroke to the next.
    bool seen = false;
    connect(&model, &PlanEditorModel::planChanged, &model, [&] {
        seen = seen || model.plan().languages.value(0).startsWith(QStringLiteral("outside-"));
    });
    int keystrokes = 0;
    int versions = 0;
    QElapsedTimer clock;
    clock.start();
    while (!seen && clock.elapsed() < 3000) {
        model.setLaneName(lane, QStringLiteral("Lane %1").arg(++keystrokes));
        const int offset = 2 + (keystrokes * 7) % 16;
        QTest::qWait(offset);
        const QByteArray bytes = ScreenshotPlan::makeDefault({QStringLiteral("outside-%1").arg(++versions)}).encode();
        QVERIFY(writeBytes(path + QStringLiteral(".new"), bytes));
        QCOMPARE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()), 0);
        QTest::qWait(20 - offset);
    }
    QVERIFY(seen);
    QVERIFY(!model.saveError());
    qInfo("an outside version was loaded after %d keystrokes and %d outside versions", keystrokes, versions);
}

void TestPlanEditorModel::keptCopiesAreNeverOverwritten()
{
    ProjectSpec spec;
    spec.shotsJson = QByteArray("second broken plan");
    const XcodeProject project = makeProject(m_dir->path(), spec);
    const QString kept = planPath(project) + QStringLiteral(".unreadable");
    QVERIFY(writeBytes(kept, "first broken plan"));

    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(readBytes(kept), QByteArray("first broken plan"));
    QCOMPARE(readBytes(kept + QStringLiteral(".1")), QByteArray("second broken plan"));

    QVERIFY(writeBytes(planPath(project), "third broken plan"));
    model.load();
    model.addLane();
    QCOMPARE(readBytes(kept), QByteArray("first broken plan"));
    QCOMPARE(readBytes(kept + QStringLiteral(".1")), QByteArray("second broken plan"));
    QCOMPARE(readBytes(kept + QStringLiteral(".2")), QByteArray("third broken plan"));
}

void TestPlanEditorModel::failedWriteNamesTheSystemsReason()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    const QByteArray before = readBytes(planPath(project));

    {
        const FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        model.addLane();
    }

    QCOMPARE(model.saveError(), QStringLiteral("Konnte nicht speichern: ") + libcGerman("File too large"));
    QCOMPARE(readBytes(planPath(project)), before);
    QCOMPARE(QDir(QFileInfo(planPath(project)).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("shots.json")});
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), model.plan());
}

void TestPlanEditorModel::systemsReasonIsGerman()
{
    // Whatever locales the machine has (CI runs with LANG=C, as root, where only a file in
    // the way makes a save fail).
    const QString german = libcGerman("Not a directory");
    QVERIFY2(!german.isEmpty(), "libc-l10n's German catalogue is missing: run scripts/setup.sh");
    QVERIFY(german != QStringLiteral("Not a directory"));

    PlanEditorModel model(blockedProject());
    QVERIFY(!m_blocker.isEmpty());
    const auto saysInGerman = [&](const QString &failure) {
        const QString shown = model.saveError().value_or(QString());
        return shown.startsWith(failure) && shown.endsWith(german);
    };
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    QVERIFY2(saysInGerman(QStringLiteral("Konnte nicht speichern: ")), qPrintable(model.saveError().value_or(QString())));
    model.exportSnapshotTest();
    QVERIFY2(saysInGerman(QStringLiteral("Konnte nicht erzeugen: ")), qPrintable(model.saveError().value_or(QString())));
}

void TestPlanEditorModel::flagsManifestDecidesAdvancedArea_data()
{
    QTest::addColumn<std::optional<QByteArray>>("manifest");
    QTest::addColumn<int>("flags");

    QTest::newRow("absent") << std::optional<QByteArray>() << 0;
    QTest::newRow("invalid json") << std::optional<QByteArray>("{\"flags\": [") << 0;
    QTest::newRow("no flags key") << std::optional<QByteArray>("{}") << 0;
    QTest::newRow("bad type") << std::optional<QByteArray>(
        "{\"flags\": [{\"arg\": \"-x\", \"type\": \"number\", \"label\": \"X\"}]}")
                              << 0;
    QTest::newRow("empty list") << std::optional<QByteArray>("{\"flags\": []}") << 0;
    QTest::newRow("one flag") << std::optional<QByteArray>(
        "{\"flags\": [{\"arg\": \"-demo\", \"type\": \"bool\", \"label\": \"Demo\"}]}")
                              << 1;
}

void TestPlanEditorModel::flagsManifestDecidesAdvancedArea()
{
    QFETCH(std::optional<QByteArray>, manifest);
    QFETCH(int, flags);

    ProjectSpec spec;
    spec.flagsJson = manifest;
    PlanEditorModel model(makeProject(m_dir->path(), spec));
    model.load();
    QCOMPARE(model.availableFlags().size(), flags);
    QCOMPARE(model.showAdvancedLaunch(), flags == 0);
}

void TestPlanEditorModel::everyChangeIsSavedOnce()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    QSignalSpy planChanged(&model, &PlanEditorModel::planChanged);
    const QUuid lane = model.plan().lanes.first().id;

    QString typed;
    for (const QChar c : QStringLiteral("Übersicht")) {
        typed += c;
        model.setLaneName(lane, typed);
        QCOMPARE(planOnDisk(project)->lanes.first().name, typed); // no debounce
    }
    QCOMPARE(planChanged.count(), typed.size());
    QCOMPARE(model.savedPlan(), model.plan());

    // The same value again is no change: no signal, no write.
    const QDateTime modified = QFileInfo(planPath(project)).lastModified();
    QFile::remove(planPath(project));
    model.setLaneName(lane, typed);
    model.setPlan(model.plan());
    QCOMPARE(planChanged.count(), typed.size());
    QVERIFY(!QFileInfo::exists(planPath(project)));
    Q_UNUSED(modified);
}

void TestPlanEditorModel::writeFailureShowsErrorAndRecovers()
{
    const XcodeProject project = blockedProject();
    QVERIFY(!m_blocker.isEmpty());

    PlanEditorModel model(project);
    model.load();
    const ScreenshotPlan loaded = model.plan();
    const QUuid lane = loaded.lanes.first().id;

    model.setLaneName(lane, QStringLiteral("Neu"));
    QVERIFY(model.saveError());
    QVERIFY(model.saveError()->startsWith(QStringLiteral("Konnte nicht speichern: ")));
    QVERIFY(model.saveError()->size() > QStringLiteral("Konnte nicht speichern: ").size());
    QCOMPARE(model.savedPlan(), loaded);
    QCOMPARE(model.plan().lanes.first().name, QStringLiteral("Neu")); // kept in memory

    // Back to the last written value while still blocked: tried once more, the error stays.
    QSignalSpy state(&model, &PlanEditorModel::stateChanged);
    model.setLaneName(lane, QStringLiteral("Screenshots"));
    QCOMPARE(model.plan(), model.savedPlan());
    QVERIFY(model.saveError());
    QCOMPARE(state.count(), 0);

    // Writable again: the next edit writes and the error goes.
    QVERIFY(QFile::remove(m_blocker));
    model.addLane();
    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(model.savedPlan(), model.plan());
}

// After a failed save the file may no longer hold the saved plan (here it went missing): a
// change back to the saved plan still writes it, once.
void TestPlanEditorModel::changeBackAfterFailedSaveWritesOnce()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    const ScreenshotPlan saved = model.plan();
    const QUuid lane = saved.lanes.first().id;
    {
        const FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        model.setLaneName(lane, QStringLiteral("Neu"));
    }
    QVERIFY(model.saveError());
    QVERIFY(QFile::remove(planPath(project)));

    model.setLaneName(lane, saved.lanes.first().name);
    QCOMPARE(model.plan(), saved);
    QVERIFY(!model.saveError());
    QCOMPARE(planOnDisk(project), saved);

    // Once: with the save done, an equal plan writes nothing again.
    QVERIFY(QFile::remove(planPath(project)));
    model.save();
    model.runLane(model.plan().lanes.first());
    QVERIFY(!QFileInfo::exists(planPath(project)));
}

void TestPlanEditorModel::loadClearsNoteAndError()
{
    const XcodeProject project = blockedProject();
    QVERIFY(!m_blocker.isEmpty());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    QVERIFY(model.saveError());
    model.showNote(QStringLiteral("Hinweis"));
    QVERIFY(model.saveNote());
    const int token = model.noteToken();

    // save() never touches the note.
    model.addLane();
    QCOMPARE(model.saveNote(), std::optional<QString>(QStringLiteral("Hinweis")));
    QCOMPARE(model.noteToken(), token);

    model.load();
    QVERIFY(!model.saveNote());
    QVERIFY(!model.saveError());
}

void TestPlanEditorModel::newNoteReplacesOldAndRestartsTimer()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    QCOMPARE(model.noteDuration(), 3000);
    model.setNoteDuration(400);

    model.showNote(QStringLiteral("Erste"));
    QCOMPARE(model.noteToken(), 1);
    QTest::qWait(250);
    model.showNote(QStringLiteral("Zweite"));
    QCOMPARE(model.saveNote(), std::optional<QString>(QStringLiteral("Zweite")));
    QCOMPARE(model.noteToken(), 2);

    // The first wait would have ended now; cut short, it changes nothing.
    QTest::qWait(250);
    QCOMPARE(model.saveNote(), std::optional<QString>(QStringLiteral("Zweite")));
    QTRY_VERIFY_WITH_TIMEOUT(!model.saveNote().has_value(), 1000);
    QCOMPARE(model.noteToken(), 2);
}

void TestPlanEditorModel::projectChangeReloads()
{
    ScreenshotPlan first = ScreenshotPlan::makeDefault({QStringLiteral("ja")});
    ScreenshotPlan second = ScreenshotPlan::makeDefault({QStringLiteral("ko")});
    ProjectSpec spec;
    spec.shotsJson = first.encode();
    const XcodeProject one = makeProject(m_dir->path(), spec, QStringLiteral("One"));
    spec.shotsJson = second.encode();
    const XcodeProject two = makeProject(m_dir->path(), spec, QStringLiteral("Two"));

    PlanEditorModel model(one);
    model.setShowSettings(false);
    model.setBuildConfig(BuildConfiguration::Debug);
    model.load();
    QCOMPARE(model.plan(), first);

    // The same project again (a rescan): nothing reloads.
    model.setShowLocation(true);
    model.setProject(one);
    QVERIFY(model.showLocation());

    model.setProject(two);
    QCOMPARE(model.plan(), second);
    QCOMPARE(model.savedPlan(), second);
    QVERIFY(!model.showSettings());                         // view state kept
    QCOMPARE(model.buildConfig(), BuildConfiguration::Debug);
    QCOMPARE(planOnDisk(one), first);                        // nothing written to either
    QCOMPARE(planOnDisk(two), second);

    // The fastlane folder appearing under the same url loads the plan that is there,
    // instead of writing the placeholder's default plan over it.
    XcodeProject bare = two;
    bare.fastlaneDirectory.reset();
    model.setProject(bare);
    QCOMPARE(model.plan().languages, QStringList{QStringLiteral("en")});
    model.setProject(two);
    QCOMPARE(model.plan(), second);
}

void TestPlanEditorModel::laneDefaultNamesCountWhatExists()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    model.addLane();
    QCOMPARE(model.plan().lanes.at(1).name, QStringLiteral("Lane 2"));
    model.addLane();
    QCOMPARE(model.plan().lanes.at(2).name, QStringLiteral("Lane 3"));
    model.removeLane(model.plan().lanes.at(1).id);
    model.addLane();
    QCOMPARE(model.plan().lanes.size(), 3);
    QCOMPARE(model.plan().lanes.at(1).name, QStringLiteral("Lane 3"));
    QCOMPARE(model.plan().lanes.at(2).name, QStringLiteral("Lane 3"));
    QVERIFY(model.plan().lanes.at(1).id != model.plan().lanes.at(2).id);

    // Renaming to nothing is allowed.
    model.setLaneName(model.plan().lanes.first().id, QString());
    QCOMPARE(model.plan().lanes.first().name, QString());
}

void TestPlanEditorModel::removeLane_data()
{
    QTest::addColumn<bool>("removeFirst");
    QTest::newRow("first lane") << true;
    QTest::newRow("second lane") << false;
}

void TestPlanEditorModel::removeLane()
{
    QFETCH(bool, removeFirst);

    const Lane a = makeLane(QStringLiteral("A"));
    const Lane b = makeLane(QStringLiteral("B"));
    const Lane c = makeLane(QStringLiteral("C"));
    ScreenshotPlan plan = ScreenshotPlan::makeDefault({QStringLiteral("de-DE")});
    plan.lanes = {a, b, c};
    const QUuid gone = QUuid::createUuid();
    plan.shots = {makeShot(QStringLiteral("s0")),        // no laneID: lane A
                  makeShot(QStringLiteral("s1"), b.id),
                  makeShot(QStringLiteral("s2"), a.id),
                  makeShot(QStringLiteral("s3"), c.id),
                  makeShot(QStringLiteral("s4"), gone)}; // dangling
    ProjectSpec spec;
    spec.shotsJson = plan.encode();
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    QSignalSpy planChanged(&model, &PlanEditorModel::planChanged);

    const ScreenshotPlan &after = model.plan();
    if (removeFirst) {
        model.removeLane(a.id);
        QCOMPARE(after.lanes, (QList<Lane>{b, c}));
        QCOMPARE(after.shots.at(0).laneID, std::optional<QUuid>(b.id)); // now written out
        QCOMPARE(after.shots.at(1).laneID, std::optional<QUuid>(b.id));
        QCOMPARE(after.shots.at(2).laneID, std::optional<QUuid>(b.id));
    } else {
        model.removeLane(b.id);
        QCOMPARE(after.lanes, (QList<Lane>{a, c}));
        QCOMPARE(after.shots.at(0).laneID, std::optional<QUuid>()); // stays without, still in A
        QCOMPARE(after.shots.at(1).laneID, std::optional<QUuid>(a.id));
        QCOMPARE(after.shots.at(2).laneID, std::optional<QUuid>(a.id));
    }
    QCOMPARE(after.shots.at(3).laneID, std::optional<QUuid>(c.id));
    QCOMPARE(after.shots.at(4).laneID, std::optional<QUuid>(gone));
    QStringList names;
    for (const Shot &shot : after.shots)
        names << shot.name;
    QCOMPARE(names, (QStringList{QStringLiteral("s0"), QStringLiteral("s1"), QStringLiteral("s2"),
                                 QStringLiteral("s3"), QStringLiteral("s4")}));
    QCOMPARE(planChanged.count(), 1); // lanes and shots in one change
    QCOMPARE(planOnDisk(project), after);

    // An unknown id removes nothing and moves nothing.
    const ScreenshotPlan before = model.plan();
    model.removeLane(QUuid::createUuid());
    QCOMPARE(model.plan(), before);
}

void TestPlanEditorModel::lastLaneCannotBeRemoved()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    const ScreenshotPlan before = model.plan();
    model.removeLane(before.lanes.first().id);
    QCOMPARE(model.plan(), before);
}

void TestPlanEditorModel::emptyShotGoesToEndOfPlanInItsLane()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    model.addLane();
    const Lane first = model.plan().lanes.at(0);
    const Lane second = model.plan().lanes.at(1);
    for (int i = 0; i < 5; ++i)
        model.addEmptyShot(i % 2 ? second : first);
    QCOMPARE(model.plan().shots.at(3).name, QStringLiteral("Shot 4"));

    model.addEmptyShot(second);
    const Shot &added = model.plan().shots.last();
    QCOMPARE(model.plan().shots.size(), 6);
    QCOMPARE(added.name, QStringLiteral("Shot 6"));
    QCOMPARE(added.laneID, std::optional<QUuid>(second.id));
    QVERIFY(added.steps.isEmpty());
    QVERIFY(!added.location);
    QVERIFY(!added.id.isNull());
}

void TestPlanEditorModel::deleteShotKeepsOrderAndFile()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    const Lane lane = model.plan().lanes.first();
    for (int i = 0; i < 4; ++i)
        model.addEmptyShot(lane);
    model.deleteShot(model.plan().shots.at(1).id);
    const ScreenshotPlan onDisk = *planOnDisk(project);
    QStringList names;
    for (const Shot &shot : onDisk.shots)
        names << shot.name;
    QCOMPARE(names, (QStringList{QStringLiteral("Shot 1"), QStringLiteral("Shot 3"), QStringLiteral("Shot 4")}));
}

void TestPlanEditorModel::runLaneAndStartAll()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addLane();
    const Lane second = model.plan().lanes.at(1);

    model.runLane(second);
    QCOMPARE(model.laneToRun(), std::optional<Lane>(second));
    QVERIFY(model.showRun());

    model.setShowRun(false);
    model.startAll();
    QVERIFY(!model.laneToRun()); // a lane-only run before does not limit this one
    QVERIFY(model.showRun());

    model.recordShot(second);
    QCOMPARE(model.recorderLane(), std::optional<Lane>(second));
    QVERIFY(model.showRecorder());
}

void TestPlanEditorModel::runStartsEvenWhenSaveFails()
{
    const XcodeProject project = blockedProject();
    QVERIFY(!m_blocker.isEmpty());
    PlanEditorModel model(project);
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    QVERIFY(model.saveError());

    QSignalSpy state(&model, &PlanEditorModel::stateChanged);
    model.startAll();
    QVERIFY(model.showRun());
    QVERIFY(model.saveError());
    QCOMPARE(model.planForRun(), model.plan()); // the plan in memory runs
}

void TestPlanEditorModel::planForRun_data()
{
    QTest::addColumn<int>("lane"); // -1: all lanes
    QTest::addColumn<QStringList>("shots");
    QTest::newRow("lane A") << 0 << QStringList{QStringLiteral("s1"), QStringLiteral("s3")};
    QTest::newRow("lane B") << 1 << QStringList{QStringLiteral("s2")};
    QTest::newRow("all lanes") << -1
                               << QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"),
                                              QStringLiteral("dangling")};
}

void TestPlanEditorModel::planForRun()
{
    QFETCH(int, lane);
    QFETCH(QStringList, shots);

    const Lane a = makeLane(QStringLiteral("A"));
    const Lane b = makeLane(QStringLiteral("B"));
    ScreenshotPlan plan = ScreenshotPlan::makeDefault({QStringLiteral("de-DE"), QStringLiteral("en-GB")});
    plan.lanes = {a, b};
    plan.shots = {makeShot(QStringLiteral("s1")), makeShot(QStringLiteral("s2"), b.id),
                  makeShot(QStringLiteral("s3"), a.id), makeShot(QStringLiteral("dangling"), QUuid::createUuid())};
    plan.launchArguments = {QStringLiteral("-demo")};
    plan.location = PlanLocation{48.1, 11.5};
    ProjectSpec spec;
    spec.shotsJson = plan.encode();
    PlanEditorModel model(makeProject(m_dir->path(), spec));
    model.load();

    if (lane < 0)
        model.startAll();
    else
        model.runLane(plan.lanes.at(lane));
    const ScreenshotPlan run = model.planForRun();
    QStringList names;
    for (const Shot &shot : run.shots)
        names << shot.name;
    QCOMPARE(names, shots);
    // Everything but the shots is the plan's own.
    ScreenshotPlan rest = run;
    rest.shots = plan.shots;
    QCOMPARE(rest, plan);
}

void TestPlanEditorModel::recordedShotTargetLane_data()
{
    QTest::addColumn<int>("lanes");
    QTest::addColumn<int>("recorderLane"); // -1: none chosen
    QTest::addColumn<int>("expectedLane"); // -1: no laneID
    QTest::newRow("chosen lane") << 2 << 1 << 1;
    QTest::newRow("first lane when none chosen") << 2 << -1 << 0;
    QTest::newRow("no lanes") << 0 << -1 << -1;
}

void TestPlanEditorModel::recordedShotTargetLane()
{
    QFETCH(int, lanes);
    QFETCH(int, recorderLane);
    QFETCH(int, expectedLane);

    ScreenshotPlan plan = ScreenshotPlan::makeDefault({QStringLiteral("de-DE")});
    plan.lanes.clear();
    for (int i = 0; i < lanes; ++i)
        plan.lanes.append(makeLane(QStringLiteral("L%1").arg(i)));
    plan.shots = {makeShot(QStringLiteral("old"), std::nullopt), makeShot(QStringLiteral("older"), std::nullopt)};
    ProjectSpec spec;
    spec.shotsJson = plan.encode();
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    if (recorderLane >= 0)
        model.recordShot(plan.lanes.at(recorderLane));

    Shot recorded = makeShot(QStringLiteral("Aufnahme"), QUuid::createUuid(), 3);
    recorded.location = PlanLocation{1, 2};
    model.addRecordedShot(recorded);

    const Shot &added = model.plan().shots.last();
    QCOMPARE(model.plan().shots.size(), 3);
    QCOMPARE(added.name, QStringLiteral("Aufnahme"));
    QCOMPARE(added.steps, recorded.steps);
    QCOMPARE(added.location, recorded.location);
    QCOMPARE(added.laneID, expectedLane < 0 ? std::optional<QUuid>() : std::optional<QUuid>(plan.lanes.at(expectedLane).id));
    QCOMPARE(planOnDisk(project), model.plan());
}

void TestPlanEditorModel::recordedShotInFirstLaneMovesWithRemovedLane()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    model.addLane();
    const Lane first = model.plan().lanes.at(0);
    const Lane second = model.plan().lanes.at(1);
    model.recordShot(first);
    model.addRecordedShot(makeShot(QStringLiteral("Aufnahme")));
    QCOMPARE(model.plan().shots.last().laneID, std::optional<QUuid>(first.id));
    model.removeLane(first.id);
    QCOMPARE(model.plan().shots.last().laneID, std::optional<QUuid>(second.id));
}

// The recorder is open on lane B when the plan is loaded again after an outside change that
// dropped B: the recorded shot joins the first lane instead of a lane no one sees.
void TestPlanEditorModel::recordedShotJoinsFirstLaneWhenItsLaneIsGone()
{
    const Lane a = makeLane(QStringLiteral("A"));
    const Lane b = makeLane(QStringLiteral("B"));
    ProjectSpec spec;
    spec.shotsJson = planWith({a, b}, {makeShot(QStringLiteral("alt"), b.id)}).encode();
    const XcodeProject project = makeProject(m_dir->path(), spec);
    PlanEditorModel model(project);
    model.load();
    model.recordShot(b);

    const ScreenshotPlan outside = planWith({makeLane(QStringLiteral("C")), a}, {});
    QVERIFY(writeBytes(planPath(project), outside.encode()));
    model.checkPlanOnDisk();
    QCOMPARE(model.plan(), outside);

    model.addRecordedShot(makeShot(QStringLiteral("Aufnahme"), std::nullopt, 2));
    const Shot &added = model.plan().shots.last();
    QCOMPARE(added.name, QStringLiteral("Aufnahme"));
    QCOMPARE(added.laneID, std::optional<QUuid>(outside.lanes.first().id));
    QCOMPARE(planOnDisk(project), model.plan());
}

void TestPlanEditorModel::shotBindingWritesWholeShot()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    const QUuid id = model.plan().shots.first().id;

    const Binding<Shot> binding = model.shotBinding(id);
    Shot shot = binding.get();
    shot.name = QStringLiteral("Start");
    shot.steps.append(ShotStepItem::make(ShotStep::wait(1.0)));
    binding.set(shot);
    QCOMPARE(model.plan().shots.first(), shot);
    QCOMPARE(planOnDisk(project)->shots.first(), shot);

    model.updateShot(id, [](Shot &s) { s.name = QStringLiteral("Ende"); });
    QCOMPARE(binding.get().name, QStringLiteral("Ende"));

    // A deleted shot's binding reads an empty shot and writes nothing.
    model.deleteShot(id);
    binding.set(shot);
    QVERIFY(model.plan().shots.isEmpty());
    QVERIFY(binding.get().id.isNull());
}

void TestPlanEditorModel::languageBinding()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load(); // de-DE, en-GB
    const Binding<bool> ja = model.languageBinding(QStringLiteral("ja"));
    QVERIFY(!ja.get());
    ja.set(true);
    ja.set(true);
    QCOMPARE(model.plan().languages,
             (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB"), QStringLiteral("ja")}));
    QVERIFY(ja.get());

    ScreenshotPlan doubled = model.plan();
    doubled.languages.prepend(QStringLiteral("ja"));
    model.setPlan(doubled);
    ja.set(false);
    QCOMPARE(model.plan().languages, (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));

    model.languageBinding(QStringLiteral("de-DE")).set(false);
    model.languageBinding(QStringLiteral("en-GB")).set(false);
    QVERIFY(model.plan().languages.isEmpty());
}

void TestPlanEditorModel::flagBinding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::newRow("plain") << QStringLiteral("dark") << std::optional<QString>(QStringLiteral("dark"));
    QTest::newRow("blanks around") << QStringLiteral(" \tdark  ") << std::optional<QString>(QStringLiteral("dark"));
    QTest::newRow("blank inside stays") << QStringLiteral(" a b ") << std::optional<QString>(QStringLiteral("a b"));
    QTest::newRow("only blanks") << QStringLiteral("  \t ") << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
    QTest::newRow("no-break space trimmed") << QStringLiteral("\u00A0x\u00A0") << std::optional<QString>(QStringLiteral("x"));
    QTest::newRow("line break kept") << QStringLiteral("x\n") << std::optional<QString>(QStringLiteral("x\n"));
}

void TestPlanEditorModel::flagBinding()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, stored);

    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    const Binding<QString> flag = model.flagBinding(QStringLiteral("-theme"));
    QCOMPARE(flag.get(), QString());
    flag.set(QStringLiteral("light"));
    flag.set(typed);
    QCOMPARE(model.plan().flagSelections.contains(QStringLiteral("-theme")), stored.has_value());
    QCOMPARE(flag.get(), stored.value_or(QString()));
}

void TestPlanEditorModel::variablesAndArguments()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();

    model.addVariable();
    model.addVariable();
    QCOMPARE(model.plan().launchVariables.size(), 2);
    const LaunchVariable first = model.plan().launchVariables.at(0);
    QVERIFY(first.key.isEmpty() && first.value.isEmpty() && !first.id.isNull());
    QVERIFY(first.id != model.plan().launchVariables.at(1).id);
    model.setVariableKey(first.id, QStringLiteral(" PREMIUM "));
    model.setVariableValue(first.id, QStringLiteral(" 1 "));
    QCOMPARE(model.plan().launchVariables.at(0).key, QStringLiteral(" PREMIUM ")); // stored as typed
    QCOMPARE(model.plan().launchVariables.at(0).value, QStringLiteral(" 1 "));
    model.removeVariable(first.id);
    QCOMPARE(model.plan().launchVariables.size(), 1);
    model.removeVariable(QUuid::createUuid());
    QCOMPARE(model.plan().launchVariables.size(), 1);

    model.addArgument();
    model.addArgument();
    model.setArgument(0, QStringLiteral("-a"));
    model.setArgument(1, QStringLiteral("-b"));
    model.setArgument(5, QStringLiteral("ignored"));
    model.removeArgument(0);
    model.removeArgument(-1);
    model.removeArgument(3);
    QCOMPARE(model.plan().launchArguments, QStringList{QStringLiteral("-b")});
    QCOMPARE(planOnDisk(project), model.plan());
}

void TestPlanEditorModel::launchValuesHandedOver()
{
    PlanEditorModel model(makeProject(m_dir->path()));
    model.load();
    for (int i = 0; i < 3; ++i)
        model.addVariable();
    const QList<LaunchVariable> variables = model.plan().launchVariables;
    model.setVariableKey(variables.at(0).id, QStringLiteral("  KEY "));
    model.setVariableValue(variables.at(0).id, QStringLiteral("1"));
    model.setVariableValue(variables.at(1).id, QStringLiteral("lost"));
    model.setVariableKey(variables.at(2).id, QStringLiteral("KEY"));
    model.setVariableValue(variables.at(2).id, QStringLiteral("2"));
    QCOMPARE(model.plan().launchEnvironment(), (QMap<QString, QString>{{QStringLiteral("KEY"), QStringLiteral("2")}}));

    model.addArgument();
    model.addArgument();
    model.setArgument(0, QStringLiteral("-a  b"));
    model.flagBinding(QStringLiteral("-mode")).set(QStringLiteral("  dark "));
    model.flagBinding(QStringLiteral("-beta")).set(QStringLiteral("false"));
    QCOMPARE(model.plan().resolvedLaunchArguments(),
             (QStringList{QStringLiteral("-a"), QStringLiteral("b"), QStringLiteral("-beta"), QStringLiteral("false"),
                          QStringLiteral("-mode"), QStringLiteral("dark")}));
}

void TestPlanEditorModel::planLocation()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    QVERIFY(!model.plan().location);
    model.setPlanLocation(PlanLocation{52.52, 13.405});
    QCOMPARE(planOnDisk(project)->location, std::optional<PlanLocation>(PlanLocation{52.52, 13.405}));
    model.setPlanLocation(std::nullopt);
    QVERIFY(!planOnDisk(project)->location);
}

void TestPlanEditorModel::exportWithoutFastlaneDoesNothing()
{
    ProjectSpec spec;
    spec.fastlane = false;
    PlanEditorModel model(makeProject(m_dir->path(), spec));
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    QSignalSpy state(&model, &PlanEditorModel::stateChanged);
    model.exportSnapshotTest();
    QCOMPARE(state.count(), 0);
    QCOMPARE(model.noteToken(), 0);
}

void TestPlanEditorModel::exportWritesBothFilesAndNote()
{
    const XcodeProject project = blockedProject();
    QVERIFY(!m_blocker.isEmpty());
    PlanEditorModel model(project);
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    QVERIFY(model.saveError()); // an earlier error line…
    const ScreenshotPlan saved = model.savedPlan();
    QVERIFY(QFile::remove(m_blocker));

    model.exportSnapshotTest();
    QVERIFY(!model.saveError()); // …is gone
    QCOMPARE(model.noteToken(), 1);
    const QString swift = QDir(*project.fastlaneDirectory).filePath(QStringLiteral("velorancestudio/VeloranceStudioScreenshots.swift"));
    QCOMPARE(model.saveNote(), std::optional<QString>(QStringLiteral("Testcode erzeugt: ") + swift));
    QVERIFY(model.saveNote()->endsWith(QStringLiteral("fastlane/velorancestudio/VeloranceStudioScreenshots.swift")));
    QVERIFY(readBytes(swift).startsWith("import XCTest"));
    QVERIFY(readBytes(swift).contains("VeloranceStudioScreenshots"));
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(model.savedPlan(), saved); // the export leaves savedPlan alone

    // A second export overwrites both and counts on.
    model.exportSnapshotTest();
    QCOMPARE(model.noteToken(), 2);
}

void TestPlanEditorModel::exportFailureShowsOnlyError()
{
    const XcodeProject project = makeProject(m_dir->path());
    PlanEditorModel model(project);
    model.load();
    model.addEmptyShot(model.plan().lanes.first());
    model.showNote(QStringLiteral("Alt"));
    const int token = model.noteToken();

    const QString folder = QDir(*project.fastlaneDirectory).filePath(QStringLiteral("velorancestudio"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeBytes(folder, "x"));
    model.exportSnapshotTest();
    QVERIFY(!model.saveNote());
    QVERIFY(model.saveError());
    QVERIFY(model.saveError()->startsWith(QStringLiteral("Konnte nicht erzeugen: ")));
    QCOMPARE(model.noteToken(), token);

    // The generated file alone failing: the plan was written, the error still says so.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("VeloranceStudioScreenshots.swift/inside"))));
    model.exportSnapshotTest();
    QVERIFY(!model.saveNote());
    QVERIFY(model.saveError()->startsWith(QStringLiteral("Konnte nicht erzeugen: ")));
    QCOMPARE(planOnDisk(project), model.plan());
    QCOMPARE(model.noteToken(), token);
}

QTEST_GUILESS_MAIN(TestPlanEditorModel)
#include "tst_planeditormodel.moc"
