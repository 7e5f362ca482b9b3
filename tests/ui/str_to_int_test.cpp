/*
 * Checks StrToInt against two tables: texts it must turn into a 32-bit int, and texts it must
 * reject with vt::Error. QtTest runs a test slot once for each row built by the slot of the same
 * name ending in _data. The rows carry the rules for spaces, signs, hex prefixes and range, so a
 * new case needs just a new row.
 */
#include <QTest>

#include "table/errors.h"
#include "ui/windows/str_to_int.h"

using vt::ui::StrToInt;

class StrToIntTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void refuses_data();
    void refuses();
};

void StrToIntTest::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "100" << 100;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("leading spaces") << "   15" << 15;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("spaces then sign") << "  -12" << -12;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    // 2147483648 does not fit an int, so writing -2147483648 here would give a wider type than the
    // int column takes.
    QTest::newRow("int min") << "-2147483648" << int(0x80000000u);
    QTest::newRow("dollar hex") << "$64" << 100;
    QTest::newRow("x hex") << "x64" << 100;
    QTest::newRow("X hex") << "X64" << 100;
    QTest::newRow("0x hex") << "0x64" << 100;
    QTest::newRow("0X hex, mixed case digits") << "0XaF" << 175;
    QTest::newRow("signed hex") << "+$10" << 16;
    QTest::newRow("negated hex") << " -x10" << -16;
    // Hex digits give a 32-bit pattern, not a magnitude, so FFFFFFFF reads as -1 and a minus
    // before it yields 1.
    QTest::newRow("eight digits, top bit set") << "$FFFFFFFF" << -1;
    QTest::newRow("eight digits, lowest") << "$80000000" << int(0x80000000u);
    QTest::newRow("minus before a negative pattern") << "-$FFFFFFFF" << 1;
    // Negation wraps: 0 - 0x80000000 is 0x80000000 again modulo 2^32.
    QTest::newRow("minus before the lowest pattern") << "-$80000000" << int(0x80000000u);
    QTest::newRow("eight digits with leading zeros") << "$00000064" << 100;
}

void StrToIntTest::converts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

void StrToIntTest::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("trailing space") << "100 ";
    QTest::newRow("letter") << "abc";
    QTest::newRow("digits then letter") << "12a";
    QTest::newRow("sign only") << "-";
    QTest::newRow("two signs") << "--5";
    QTest::newRow("space after sign") << "- 5";
    QTest::newRow("tab before") << "\t5";
    QTest::newRow("above int max") << "2147483648";
    QTest::newRow("below int min") << "-2147483649";
    QTest::newRow("far too long") << "99999999999999999999999";
    QTest::newRow("prefix without digits") << "$";
    QTest::newRow("0x without digits") << "0x";
    // The limit counts digits, not value: this is 100 too, but has one digit more than the
    // accepted $00000064.
    QTest::newRow("nine hex digits") << "$000000064";
    QTest::newRow("sign after prefix") << "$-5";
    QTest::newRow("bad hex digit") << "$1G";
    QTest::newRow("decimal point") << "1.5";
    // Unicode classes this and the next character as decimal digits, so a QChar::isDigit test
    // would let them through.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663");
    QTest::newRow("full-width digit") << QString::fromUtf8("\uff11");
}

void StrToIntTest::refuses()
{
    QFETCH(QString, text);
    try {
        StrToInt(text);
        // Reached when StrToInt returns normally; without it such a row would pass unnoticed.
        QFAIL("no failure");
    } catch (const vt::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "'" + text + "' is not a valid integer value");
    }
}

QTEST_APPLESS_MAIN(StrToIntTest)
#include "str_to_int_test.moc"
