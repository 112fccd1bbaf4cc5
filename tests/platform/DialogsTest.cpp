// The standard boxes and file dialogs of the modal seam, built as it shows them but never run
// modally: a box shows its text as it is, never as markup, and a file dialog learns the files of a
// folder from stat alone, never opening one (a pipe or a file of /proc there would hold it).
#include "platform/qt/Dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <set>
#include <string>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The names of the files in the folder that were opened since the watch began.
class TOpenWatch {
public:
    explicit TOpenWatch(const QString& folder) : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(Fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~TOpenWatch() { close(Fd); }
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    std::set<std::string> Opened() const {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(Fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) { // the folder itself, read for its list, has no name here
                    names.insert(event->name);
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int Fd;
};

} // namespace

class TDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(Folder.isValid());
        QCOMPARE(mkfifo(QFile::encodeName(Pipe()).constData(), 0600), 0);
    }

    void aBoxShowsItsTextAsItIs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold name") << QStringLiteral("<b>bold</b>.jsonl already exists.");
        QTest::newRow("image of a pipe")
            << QStringLiteral("The game record <img src='%1'>.jsonl cannot be opened: it is not a "
                              "file")
                   .arg(Pipe());
        QTest::newRow("entity") << QStringLiteral("&lt;Ann&gt; &amp; Bob");
    }
    void aBoxShowsItsTextAsItIs() {
        QFETCH(QString, text);
        const std::unique_ptr<QMessageBox> box =
            MakeMessageBox(text.toStdString(), "Pelta", MB_OK | MB_ICONERROR);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        // Laid out as it is before it shows: an image named in the text is not loaded.
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(label->sizeHint().isValid());
    }

    void aFileDialogNeverOpensTheFilesItLists_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void aFileDialogNeverOpensTheFilesItLists() {
        QFETCH(bool, save);
        const QDir dir(Folder.path());
        // A file whose type only its contents tell, one with a known suffix, a folder, and the
        // pipe.
        std::ofstream(dir.filePath(QStringLiteral("data")).toStdString()) << "%PDF-1.4\n";
        std::ofstream(dir.filePath(QStringLiteral("notes.txt")).toStdString()) << "notes\n";
        dir.mkpath(QStringLiteral("sub"));

        const TOpenWatch watch(dir.path());
        TStatIconProvider icons;
        const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(
            save, "Open game record", dir.filePath(QStringLiteral("g.jsonl")).toStdString(),
            "Game records (*.jsonl);;All files (*)", icons);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model != nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->selectNameFilter(QStringLiteral("All files (*)"));
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // Every row painted with its icon and type (the pipe, a system file, is not listed).
        const QModelIndex root = model->index(dir.path());
        QTRY_COMPARE(model->rowCount(root), 3);
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            QVERIFY(!model->fileIcon(index).isNull());
            QTRY_VERIFY(!model->type(index).isEmpty());
        }
        QTest::qWait(200);
        QCOMPARE(watch.Opened(), std::set<std::string>{});
        dialog->reject();
    }

private:
    QString Pipe() const { return QDir(Folder.path()).filePath(QStringLiteral("pipe")); }
    QTemporaryDir Folder;
};

QTEST_MAIN(TDialogsTest)
#include "DialogsTest.moc"
