#include <QtTest>
class T : public QObject { Q_OBJECT private slots: void t() {} };
QTEST_GUILESS_MAIN(T)
#include "test_form1.moc"
