// A generic plugin that leaves a file where ORVELO_TEST_MARKER says as soon as it is loaded:
// it shows whether talvor loaded a plugin its invoker chose.
#include <QGenericPlugin>

#include <cstdio>
#include <cstdlib>

namespace {
const bool marked = [] {
    if (const char *path = std::getenv("ORVELO_TEST_MARKER"))
        if (std::FILE *f = std::fopen(path, "w"))
            std::fclose(f);
    return true;
}();
} // namespace

class MarkerPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "marker_plugin.json")
public:
    QObject *create(const QString &, const QString &) override { return nullptr; }
};

#include "marker_plugin.moc"
