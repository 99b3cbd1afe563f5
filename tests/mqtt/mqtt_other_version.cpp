// A broker client plugin built for another version of the programs: its interface id is not
// theirs.
#include <QObject>
#include <QtPlugin>

class OtherBrokerClientFactory {
public:
    virtual ~OtherBrokerClientFactory() = default;
};
Q_DECLARE_INTERFACE(OtherBrokerClientFactory, "org.orvelo.BrokerClientFactory/0")

class OtherBrokerPlugin final : public QObject, public OtherBrokerClientFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.orvelo.BrokerClientFactory/0")
    Q_INTERFACES(OtherBrokerClientFactory)
};

#include "mqtt_other_version.moc"
