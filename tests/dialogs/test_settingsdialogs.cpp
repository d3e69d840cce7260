/*
 * Runs a Qt Test program around a class without test slots.
 */
#include "dialogkit.h"
#include <QTest>
class TestSettingsDialogs : public QObject { Q_OBJECT };
QTEST_MAIN(TestSettingsDialogs)
#include "test_settingsdialogs.moc"
