// A test's eyes inside a started orvallo: a Qt plugin that the program loads when its
// environment names it (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=orvallowindowprobe). Every
// 50 ms it writes what the window and any message box show (tests/ui/window_snapshot.h) as JSON
// to the file that ORVALLO_WINDOW_PROBE_FILE names, whenever that changed; the file is replaced
// whole, so a reader never sees half of it. The program itself is not changed for its tests.
#include <QGenericPlugin>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>

#include "tests/ui/window_snapshot.h"

namespace {

class WindowProbe : public QObject {
public:
    explicit WindowProbe(QString path) : path_(std::move(path))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WindowProbe::write);
        timer->start(50);
    }

private:
    void write()
    {
        const QByteArray json = QJsonDocument(applicationSnapshot()).toJson(QJsonDocument::Compact);
        if (json == written_) return;
        QSaveFile file(path_);
        if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit()) written_ = json;
    }

    QString path_;
    QByteArray written_;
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
