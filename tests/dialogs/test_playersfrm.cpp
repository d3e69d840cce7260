/*
 * Runs a Qt Test program whose class declares no test slots.
 */
#include "dialogkit.h"
#include <QTest>
class TestPlayersFrm : public QObject { Q_OBJECT };
QTEST_MAIN(TestPlayersFrm)
#include "test_playersfrm.moc"
