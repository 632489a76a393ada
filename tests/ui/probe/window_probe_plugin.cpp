// A test's eyes inside a started orvallo: a Qt plugin that the program loads when its
// environment names it (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=orvallowindowprobe). Every
// 50 ms it writes what the window and any message box show (tests/ui/window_snapshot.h) as JSON
// to the file that ORVALLO_WINDOW_PROBE_FILE names, whenever that changed; the file is replaced
// whole, so a reader never sees half of it. The program itself is not changed for its tests.
//
// With ORVALLO_WINDOW_PROBE_FAILING_CLOSE set, the probe also closes the window once it shows,
// after putting /dev/null under the open port's descriptor, so that the purge at close fails
// (ENOTTY); it dismisses each box once a snapshot holds it and lists it under "closedBoxes",
// with whether the window was still shown under it.
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <QGenericPlugin>
#include <QJsonDocument>
#include <QMainWindow>
#include <QSaveFile>
#include <QSerialPort>
#include <QTimer>

#include "tests/ui/window_snapshot.h"

namespace {

class WindowProbe : public QObject {
public:
    explicit WindowProbe(QString path)
        : path_(std::move(path)), failingClose_(qEnvironmentVariableIsSet("ORVALLO_WINDOW_PROBE_FAILING_CLOSE"))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WindowProbe::write);
        timer->start(50);
    }

private:
    void write()
    {
        if (save() && failingClose_) closeFailing();
    }

    // Whether what is shown now is on file.
    bool save()
    {
        QJsonObject snapshot = applicationSnapshot();
        if (failingClose_) snapshot["closedBoxes"] = closedBoxes_;
        const QByteArray json = QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
        if (json == written_) return true;
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) return false;
        written_ = json;
        return true;
    }

    // Runs after a snapshot is on file, so each state is seen before the next is made.
    void closeFailing()
    {
        QMainWindow* window = nullptr;
        const QWidgetList shown = QApplication::topLevelWidgets();
        for (QWidget* widget : shown) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                const bool windowShown = std::any_of(shown.cbegin(), shown.cend(), [](const QWidget* other) {
                    return qobject_cast<const QMainWindow*>(other) && other->isVisible();
                });
                closedBoxes_.append(QJsonObject{{"text", box->text()}, {"windowShown", windowShown}});
                (void)save();  // the program may end as the box goes
                box->done(QMessageBox::Ok);
                return;
            }
            if (auto* main = qobject_cast<QMainWindow*>(widget); main && main->isVisible()) window = main;
        }
        if (closing_ || !window) return;
        auto* serial = window->findChild<QSerialPort*>();
        if (!serial || !serial->isOpen()) return;
        const int notATerminal = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (notATerminal < 0 || ::dup2(notATerminal, serial->handle()) < 0) return;
        ::close(notATerminal);
        closing_ = true;
        QTimer::singleShot(0, window, &QWidget::close);
    }

    QString path_;
    QByteArray written_;
    bool failingClose_ = false;
    bool closing_ = false;
    QJsonArray closedBoxes_;
};

}  // namespace

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe_plugin.json")

public:
    QObject* create(const QString& key, const QString& /*parameters*/) override
    {
        const QString path = qEnvironmentVariable("ORVALLO_WINDOW_PROBE_FILE");
        if (key.compare(QLatin1String("orvallowindowprobe"), Qt::CaseInsensitive) != 0 || path.isEmpty()) return nullptr;
        return new WindowProbe(path);
    }
};

#include "window_probe_plugin.moc"
