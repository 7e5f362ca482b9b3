#include <QStringDecoder>
#include <QTest>

#include "ui/grid/cp1251.h"

using namespace vt::ui;

class Cp1251Test : public QObject {
    Q_OBJECT

private slots:
    void everyByteComesBackUnchanged();
    void cyrillicAndEuroHaveTheirBytes();
    void charactersWithoutAByteAreRefused();
    void controlBytesAreDrawnVisibly();
    void ownTableAgreesWithTheSystemCodec();
};

void Cp1251Test::everyByteComesBackUnchanged()
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const QString text = decodeCp1251(all);
    QCOMPARE(text.size(), 256);
    const auto bytes = encodeCp1251(text);
    QVERIFY(bytes.has_value());
    QVERIFY(*bytes == all);
}

void Cp1251Test::cyrillicAndEuroHaveTheirBytes()
{
    QCOMPARE(encodeCp1251(QString::fromUtf8("Жё€")).value(), std::string("\xC6\xB8\x88"));
    QCOMPARE(decodeCp1251("\xCA\xEE\xF0\xE0\xE1\xEB\xFC"), QString::fromUtf8("Корабль"));
}

void Cp1251Test::charactersWithoutAByteAreRefused()
{
    // Neither replaced by '?' nor dropped: the whole text is refused.
    QVERIFY(!encodeCp1251(QString::fromUtf8("a中b")).has_value());
    QVERIFY(!encodeCp1251(QString::fromUtf8("é")).has_value());
    QVERIFY(!firstCharOutsideCp1251(QString::fromUtf8("ok 😀")).isEmpty());
    QCOMPARE(firstCharOutsideCp1251(QString::fromUtf8("Жa😀中")), QString::fromUtf8("😀"));
    QVERIFY(firstCharOutsideCp1251(QString::fromUtf8("Жa?")).isEmpty());
}

void Cp1251Test::controlBytesAreDrawnVisibly()
{
    const QString shown = displayCp1251(std::string("a\r\nb\0c\x7f", 7));
    QCOMPARE(shown, QString::fromUtf8("a\u240D\u240Ab\u2400c\u2421"));
    // The one byte without a character still shows as something.
    QCOMPARE(displayCp1251("\x98"), QString(QChar(0xFFFD)));
    // Editing keeps the real bytes.
    QCOMPARE(decodeCp1251("\r\n"), QStringLiteral("\r\n"));
}

void Cp1251Test::ownTableAgreesWithTheSystemCodec()
{
    // The program carries its own table, as Qt for Windows has no codec for
    // the code page; where Qt has one, the two must agree on every defined byte.
    QStringDecoder codec("windows-1251", QStringConverter::Flag::Stateless);
    if (!codec.isValid())
        QSKIP("this Qt has no windows-1251 codec to compare with");
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98)
            continue;
        const char c = static_cast<char>(byte);
        const QString expected = codec.decode(QByteArrayView(&c, 1));
        QVERIFY2(decodeCp1251(std::string(1, c)) == expected, qPrintable(QString::number(byte, 16)));
    }
}

QTEST_APPLESS_MAIN(Cp1251Test)
#include "cp1251_test.moc"
