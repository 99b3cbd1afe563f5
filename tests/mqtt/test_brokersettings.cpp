// The broker settings as the programs read them at start: a topic prefix the topics cannot be
// built on is a bad setting that names its key, and the broker is then left alone.
#include "common/settings.h"
#include "mqtt/brokersettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

class TestBrokerSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        settings::useFile(settings::kService, dir.filePath(QStringLiteral("talvord.ini")));
        settings::write(settings::mqtt::kHost, QStringLiteral("broker.planta"));
    }

    // key, value, and the problem's key (empty: the value is good).
    void topicPrefixes_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("good");
        const QString topic = settings::mqtt::kTopic;
        const QString discovery = settings::mqtt::kDiscoveryPrefix;
        QTest::newRow("two levels") << topic << "orvelo/r9" << true;
        QTest::newRow("one level") << topic << "recinto7" << true;
        QTest::newRow("spaces are a level's own") << topic << "planta norte/r 9" << true;
        QTest::newRow("trailing /") << topic << "orvelo/r9/" << false;
        QTest::newRow("leading /") << topic << "/orvelo/r9" << false;
        QTest::newRow("empty level inside") << topic << "a//b" << false;
        QTest::newRow("only /") << topic << "/" << false;
        QTest::newRow("wildcard +") << topic << "orvelo/+" << false;
        QTest::newRow("wildcard #") << topic << "orvelo/#" << false;
        QTest::newRow("discovery") << discovery << "homeassistant" << true;
        QTest::newRow("discovery, trailing /") << discovery << "homeassistant/" << false;
    }

    void topicPrefixes() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, good);
        settings::write(settings::mqtt::kDiscovery, key == settings::mqtt::kDiscoveryPrefix);
        settings::write(key, value);
        const BrokerSetup setup = brokerSetupFromSettings();
        settings::remove(key);
        QCOMPARE(setup.problem.isEmpty(), good);
        if (!good)
            QVERIFY2(setup.problem.contains(QStringLiteral("%1 = «%2»").arg(key, value)) &&
                         setup.problem.contains(QStringLiteral("no es un prefijo de temas válido")),
                     qPrintable(setup.problem));
    }
};

QTEST_GUILESS_MAIN(TestBrokerSettings)
#include "test_brokersettings.moc"
