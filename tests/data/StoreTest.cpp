// The reference dataset store, its seeds, user files and save protocol.
#include "StressData.h"
#include "StressErrors.h"
#include "StressFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the whole content, or an empty array when the file cannot be opened.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Streaming the path names the file that could not be opened; a failed assert returns only from
// this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Lists every entry except . and .., hidden ones included, sorted by name. Tests can then compare
// the exact set of files a store left in a folder.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Runs `create` and returns the EDataError message ("" when nothing was thrown).
QString failure(const std::function<void()> &create)
{
    try {
        create();
    } catch (const EDataError &e) {
        return e.message();
    }
    return QString();
}

// Scans from the first record and stops at the first match, leaving the cursor on it. When it
// returns false, the dataset is at Eof.
bool seek(TClientDataset &ds, const char16_t *field, qint32 value)
{
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName(field).AsInteger() == value)
            return true;
    return false;
}

class Store : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        seedDir = root.filePath(QStringLiteral("data"));
        userDir = root.filePath(QStringLiteral("deep/er/userdata"));
    }
    QTemporaryDir root;
    QString seedDir;
    QString userDir;
};

} // namespace

// With neither folder present, every table comes from the built-in seeds. The store creates
// userDir but writes nothing into it, and it leaves seedDir absent.
TEST_F(Store, BuiltInSeedsWithoutAnyFolder)
{
    TStressData store(seedDir, userDir);
    EXPECT_TRUE(QFileInfo(userDir).isDir());
    EXPECT_TRUE(filesIn(userDir).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(seedDir));
    EXPECT_EQ(store.UserDir(), userDir);

    EXPECT_EQ(store.Raw.RecordCount(), 104);
    EXPECT_EQ(store.Raw.FieldCount(), 25);
    EXPECT_EQ(store.TBP_GOT.RecordCount(), 32);
    EXPECT_EQ(store.TBP_GOT.FieldCount(), 6);
    EXPECT_EQ(store.Boxhist.RecordCount(), 10);
    EXPECT_EQ(store.Boxhist.FieldCount(), 4);
    EXPECT_EQ(store.Status.RecordCount(), 1);
    EXPECT_EQ(store.Status.FieldCount(), 104);
    EXPECT_EQ(store.Pallets.RecordCount(), 8);
    EXPECT_EQ(store.Pallets.FieldCount(), 6);
    // Each table must start at record 0 with change logging off.
    for (TClientDataset *ds : {&store.Raw, &store.TBP_GOT, &store.Boxhist, &store.Status, &store.Pallets}) {
        EXPECT_EQ(ds->RecNo(), 0) << ds->Name().toStdString();
        EXPECT_FALSE(ds->LogChanges());
    }
}

TEST_F(Store, RawSeedMatchesTheDescription)
{
    TStressData store(seedDir, userDir);
    TClientDataset &raw = store.Raw;
    EXPECT_EQ(raw.FieldByName(u"ID").AsInteger(), 30);
    // The lookup ignores case, while FieldName returns the name as defined.
    EXPECT_EQ(raw.FieldByName(u"sctvar").FieldName(), QStringLiteral("SCTVar"));
    EXPECT_EQ(raw.FieldByName(u"TypeRaw").Size(), 25);
    EXPECT_EQ(raw.FieldByName(u"Prof").Size(), 1);

    // IDs run consecutively from 30, so the 104 records cover 30 to 133. The telling rows below
    // (30, 34, 79, 106, 123) all fall in that range.
    int fluting = 0, liner = 0, expectedId = 30;
    for (raw.First(); !raw.Eof(); raw.Next(), ++expectedId) {
        EXPECT_EQ(raw.FieldByName(u"ID").AsInteger(), expectedId);
        const QString type = raw.FieldByName(u"TypeRaw").AsString();
        fluting += type == u"бумага для гофрирования";
        liner += type == u"картон для плоских слоев";
        const double w = raw.FieldByName(u"WgtUnit").AsFloat();
        EXPECT_TRUE(w >= 80 && w <= 140);
        const double format = raw.FieldByName(u"Format").AsFloat();
        EXPECT_EQ(raw.FieldByName(u"KGof").AsFloat(), format == 1050 ? 1.38 : 1.48);
        EXPECT_TRUE(format == 1050 || format == 1260);
        EXPECT_FALSE(raw.FieldByName(u"Sel").AsBoolean());
        // Sel is a stored false rather than null, and RCT is a stored 0. SCT, Prof and QtyUnit
        // stay null.
        EXPECT_FALSE(raw.FieldByName(u"Sel").IsNull());
        EXPECT_TRUE(raw.FieldByName(u"SCT").IsNull());
        EXPECT_TRUE(raw.FieldByName(u"Prof").IsNull());
        EXPECT_TRUE(raw.FieldByName(u"QtyUnit").IsNull());
        EXPECT_EQ(raw.FieldByName(u"RCT").AsFloat(), 0);
        EXPECT_FALSE(raw.FieldByName(u"RCT").IsNull());
        EXPECT_EQ(raw.FieldByName(u"Color").AsString(), QStringLiteral("бурый"));
        EXPECT_EQ(raw.FieldByName(u"Unit").AsString(), QStringLiteral("кг"));
        EXPECT_EQ(raw.FieldByName(u"TypeStoreUnit").AsString(), QStringLiteral("роль"));
        EXPECT_EQ(raw.FieldByName(u"PecentWaste").AsFloat(), 2);
        const QString chars = raw.FieldByName(u"Chars").AsString();
        // The first letter of Chars follows the type: types starting with "б" carry "Б", and the
        // rest carry "К", as in Б-0 and К-1 below.
        EXPECT_TRUE(type.startsWith(u'б') ? chars.startsWith(u'Б') : chars.startsWith(u'К'));
    }
    // 72 + 32 = 104, so every record is one of the two types.
    EXPECT_EQ(fluting, 72);
    EXPECT_EQ(liner, 32);

    // Individual records are checked through seek, because the loop above checks only what all
    // records share.
    const struct {
        int id;
        const char16_t *type;
        double wgt, format, cost;
        const char16_t *chars;
        double kgof, qty;
    } telling[] = {
        {30, u"бумага для гофрирования", 130, 1050, 53.4, u"Б-0", 1.38, 955},
        {34, u"бумага для гофрирования", 80, 1050, 37.46, u"Б-2", 1.38, 623},
        {79, u"картон для плоских слоев", 140, 1050, 56.4, u"К-1", 1.38, 732},
        {106, u"бумага для гофрирования", 80, 1260, 54.94, u"Б-2", 1.48, 732},
        {123, u"картон для плоских слоев", 130, 1260, 56.9, u"К-0", 1.48, 1230},
    };
    for (const auto &t : telling) {
        ASSERT_TRUE(seek(raw, u"ID", t.id));
        EXPECT_EQ(raw.FieldByName(u"TypeRaw").AsString(), QString::fromUtf16(t.type));
        EXPECT_EQ(raw.FieldByName(u"WgtUnit").AsFloat(), t.wgt);
        EXPECT_EQ(raw.FieldByName(u"Format").AsFloat(), t.format);
        EXPECT_EQ(raw.FieldByName(u"CostUnit").AsFloat(), t.cost);
        EXPECT_EQ(raw.FieldByName(u"Chars").AsString(), QString::fromUtf16(t.chars));
        EXPECT_EQ(raw.FieldByName(u"KGof").AsFloat(), t.kgof);
        EXPECT_EQ(raw.FieldByName(u"QtyStore").AsFloat(), t.qty);
    }

    // The paper picker's filter, Cyrillic without regard to case.
    raw.SetFilter(QStringLiteral("TypeRaw = 'Картон для плоских слоев'"));
    // foCaseInsensitive lets the capitalised filter match the lower-case stored text. The count
    // must equal the 32 liner records counted above, because RecordCount counts only the records
    // that pass the filter.
    raw.SetFilterOptions(foCaseInsensitive);
    raw.SetFiltered(true);
    EXPECT_EQ(raw.RecordCount(), 32);
    // A new filter takes effect at once while filtering stays on. No seeded record has Sel set.
    raw.SetFilter(QStringLiteral("Sel = True"));
    EXPECT_EQ(raw.RecordCount(), 0);
}

TEST_F(Store, OtherSeedsMatchTheDescription)
{
    TStressData store(seedDir, userDir);

    TClientDataset &prices = store.TBP_GOT;
    prices.First();
    EXPECT_EQ(prices.FieldByName(u"Profile").AsString(), QStringLiteral("B"));
    EXPECT_TRUE(prices.FieldByName(u"IsBox").AsBoolean());
    EXPECT_EQ(prices.FieldByName(u"Mark").AsString(), QStringLiteral("Т22"));
    EXPECT_EQ(prices.FieldByName(u"Color").AsString(), QStringLiteral("К"));
    EXPECT_FALSE(prices.FieldByName(u"Print").AsBoolean());
    EXPECT_EQ(prices.FieldByName(u"Price").AsFloat(), 5.212);
    prices.Last();
    EXPECT_EQ(prices.FieldByName(u"Profile").AsString(), QStringLiteral("C"));
    EXPECT_FALSE(prices.FieldByName(u"IsBox").AsBoolean());
    EXPECT_EQ(prices.FieldByName(u"Mark").AsString(), QStringLiteral("Т23"));
    EXPECT_EQ(prices.FieldByName(u"Color").AsString(), QStringLiteral("Б"));
    EXPECT_TRUE(prices.FieldByName(u"Print").AsBoolean());
    EXPECT_EQ(prices.FieldByName(u"Price").AsFloat(), 6.847);
    prices.SetRecNo(9); // B, Б, box, no print, Т23
    EXPECT_EQ(prices.FieldByName(u"Color").AsString(), QStringLiteral("Б"));
    EXPECT_EQ(prices.FieldByName(u"Price").AsFloat(), 6.416);

    TClientDataset &boxes = store.Boxhist;
    // Record 1 is the second row, whose C is null, while the last row carries text.
    boxes.SetRecNo(1);
    EXPECT_EQ(boxes.FieldByName(u"L").AsFloat(), 400);
    EXPECT_TRUE(boxes.FieldByName(u"C").IsNull());
    boxes.Last();
    EXPECT_EQ(boxes.FieldByName(u"C").AsString(), QStringLiteral("клин 1"));
    EXPECT_EQ(boxes.FieldByName(u"H").AsFloat(), 172);

    TClientDataset &pallets = store.Pallets;
    // Pallets is read without First(), so this relies on the store leaving each table at record 0.
    EXPECT_EQ(pallets.FieldByName(u"Nomber").AsString(), QStringLiteral("Евро-2"));
    pallets.Last();
    EXPECT_EQ(pallets.FieldByName(u"ID").AsInteger(), 10);
    EXPECT_EQ(pallets.FieldByName(u"Nomber").AsString(), QStringLiteral("ГОСТ 9570-"));
    EXPECT_FALSE(pallets.FieldByName(u"BoxType").AsBoolean());

    TClientDataset &status = store.Status;
    // Status has a single record whose 104 fields run from TYPEBOXID to LANG. DateStart is held as
    // a plain integer.
    EXPECT_EQ(status.FieldDefs().first().Name, QStringLiteral("TYPEBOXID"));
    EXPECT_EQ(status.FieldDefs().last().Name, QStringLiteral("LANG"));
    EXPECT_EQ(status.FieldByName(u"TYPEBOXID").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(status.FieldByName(u"DateStart").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(status.FieldByName(u"DateStart").AsInteger(), 730314);
    EXPECT_EQ(status.FieldByName(u"LSB").AsFloat(), 590);
    EXPECT_EQ(status.FieldByName(u"PrE").AsFloat(), 1.8);
    EXPECT_EQ(status.FieldByName(u"A1").AsFloat(), 5);
    EXPECT_EQ(status.FieldByName(u"ValName").AsString(), QStringLiteral("$"));
    EXPECT_EQ(status.FieldByName(u"ValName").Size(), 3);
    EXPECT_EQ(status.FieldByName(u"PRFL").AsString(), QStringLiteral("B"));
    EXPECT_TRUE(status.FieldByName(u"Rec").IsNull());
    EXPECT_TRUE(status.FieldByName(u"WST").IsNull());
    EXPECT_TRUE(status.FieldByName(u"POSL").AsBoolean());
    EXPECT_EQ(status.FieldByName(u"PSI").DataType(), TFieldType::ftBoolean);
}

// The source is chosen per table. A user file wins over a seed file, and a seed file wins over the
// built-in seed.
TEST_F(Store, UserFileOverSeedFileOverBuiltInPerTable)
{
    // A seed file for Pallets and Boxhist, a user file for Boxhist only.
    ASSERT_TRUE(QDir().mkpath(seedDir));
    ASSERT_TRUE(QDir().mkpath(userDir));
    writeFile(QDir(seedDir).filePath(QStringLiteral("poddon.json")),
              R"({"fields":[{"name":"ID","kind":6,"size":1,"length":4}],"rows":[{"ID":77}]})");
    writeFile(QDir(seedDir).filePath(QStringLiteral("boxhist.json")),
              R"({"fields":[{"name":"L","kind":7,"size":1,"length":8}],"rows":[{"L":1},{"L":2}]})");
    {
        TClientDataset user;
        user.AddFieldDef(QStringLiteral("L"), TFieldType::ftFloat);
        user.CreateDataSet();
        for (double l : {5.0, 6.0, 7.0}) {
            user.Append();
            user.FieldByName(u"L").SetAsFloat(l);
            user.Post();
        }
        user.SetRecNo(2);
        user.SaveToFile(QDir(userDir).filePath(QStringLiteral("boxhist.xml")));
    }
    TStressData store(seedDir, userDir);
    // Boxhist has 3 rows from the user file, not the 2 from its seed file. Pallets has the seed
    // file's single row with ID 77. Raw and Status come from the built-in seeds, since neither
    // folder holds them.
    EXPECT_EQ(store.Boxhist.RecordCount(), 3);
    EXPECT_EQ(store.Boxhist.FieldByName(u"L").AsFloat(), 5);
    EXPECT_EQ(store.Pallets.RecordCount(), 1);
    EXPECT_EQ(store.Pallets.FieldByName(u"ID").AsInteger(), 77);
    EXPECT_EQ(store.Raw.RecordCount(), 104);
    EXPECT_EQ(store.Status.FieldCount(), 104);
}

TEST_F(Store, SeedFieldKindsAndValues)
{
    // LoadSeed is called directly here, so these checks need no folders.
    TClientDataset ds(QStringLiteral("t"));
    TStressData::LoadSeed(ds, QStringLiteral("t"), R"({
        "fields": [
            {"name": "D", "kind": 2, "size": 1, "length": 4},
            {"name": "I", "kind": 6, "size": 1, "length": 4},
            {"name": "B", "kind": 4, "size": 1, "length": 2},
            {"name": "F", "kind": 7, "size": 1, "length": 8},
            {"name": "S", "kind": 1, "size": 4, "length": 5}
        ],
        "rows": [
            {"D": 730314, "I": "42", "B": true, "F": 1.5, "S": "abcdef", "Other": 1},
            {"D": null, "B": "TRUE", "S": 12.5},
            {"B": "True", "S": false},
            {"B": 1, "I": -7},
            {"B": "yes", "S": ""}
        ]})", QStringLiteral("t.json"));
    // Kinds 2 and 6 both produce integer fields.
    EXPECT_EQ(ds.FieldByName(u"D").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(ds.FieldByName(u"I").DataType(), TFieldType::ftInteger);
    ASSERT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.RecNo(), 0);
    // Row 0 shows the conversions: the string "42" becomes the integer 42, and S is cut to its
    // size 4 ("abcdef" becomes "abcd"). The unknown member Other is ignored.
    EXPECT_EQ(ds.CellValue(0, 0).toInt(), 730314);
    EXPECT_EQ(ds.CellValue(0, 1).toInt(), 42);
    EXPECT_EQ(ds.CellValue(0, 2).toBool(), true);
    EXPECT_EQ(ds.CellValue(0, 3).toDouble(), 1.5);
    EXPECT_EQ(ds.CellValue(0, 4).toString(), QStringLiteral("abcd"));
    EXPECT_TRUE(ds.CellIsNull(1, 0)); // JSON null
    EXPECT_TRUE(ds.CellIsNull(1, 1)); // missing member
    EXPECT_TRUE(ds.CellIsNull(1, 3));
    // JSON true, "TRUE" and "True" all read as true, while 1 and "yes" read as false. String
    // fields take the text of other values: 12.5 becomes "12.5", and false becomes "false" cut to
    // "fals".
    EXPECT_EQ(ds.CellValue(1, 2).toBool(), true);
    EXPECT_EQ(ds.CellValue(1, 4).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(ds.CellValue(2, 2).toBool(), true);
    EXPECT_EQ(ds.CellValue(2, 4).toString(), QStringLiteral("fals"));
    EXPECT_EQ(ds.CellValue(3, 2).toBool(), false); // 1 is not "true"
    EXPECT_EQ(ds.CellValue(3, 1).toInt(), -7);
    EXPECT_EQ(ds.CellValue(4, 2).toBool(), false);
    // An empty string is stored as a value, not as null.
    EXPECT_FALSE(ds.CellIsNull(4, 4));
}

TEST_F(Store, SeedFailuresCarryThePartsMessages)
{
    TClientDataset ds(QStringLiteral("raw"));
    auto load = [&](const QByteArray &json) {
        return failure([&] { TStressData::LoadSeed(ds, QStringLiteral("raw"), json, QStringLiteral("raw.json")); });
    };
    // Unparseable text, a top level that is not an object, empty input, and bytes that are not
    // valid UTF-8 all give the same message naming the table.
    EXPECT_EQ(load("not json"), QStringLiteral("Ошибка чтения справочника raw"));
    EXPECT_EQ(load("[1, 2]"), QStringLiteral("Ошибка чтения справочника raw"));
    EXPECT_EQ(load(""), QStringLiteral("Ошибка чтения справочника raw"));
    EXPECT_EQ(load("\xff\xfe{}"), QStringLiteral("Ошибка чтения справочника raw"));
    // Kinds 3 and 5 are refused with the field's name. The Memo case shows the check goes on past
    // a valid first field.
    EXPECT_EQ(load(R"({"fields":[{"name":"Blob","kind":3,"size":1}],"rows":[]})"),
              QStringLiteral("Неизвестный тип поля Blob"));
    EXPECT_EQ(load(R"({"fields":[{"name":"A","kind":7},{"name":"Memo","kind":5,"size":1}],"rows":[]})"),
              QStringLiteral("Неизвестный тип поля Memo"));

    // Value errors name the file, the field and the problem. A quoted "1.5" is refused for a float
    // field, although "42" was accepted for an integer field above.
    const QString wrongFloat = load(R"({"fields":[{"name":"F","kind":7}],"rows":[{"F":"1.5"}]})");
    EXPECT_TRUE(wrongFloat.contains(QStringLiteral("raw.json")));
    EXPECT_TRUE(wrongFloat.contains(QStringLiteral("поле F")));
    EXPECT_TRUE(wrongFloat.contains(QStringLiteral("не является числом")));
    const QString wrongInt = load(R"({"fields":[{"name":"I","kind":6}],"rows":[{"I":2.5}]})");
    EXPECT_TRUE(wrongInt.contains(QStringLiteral("raw.json")));
    EXPECT_TRUE(wrongInt.contains(QStringLiteral("не является 32-битным целым")));
    // An integer field also refuses a non-numeric string, a boolean, and 4294967296, which is 2^32
    // and does not fit in 32 bits.
    EXPECT_FALSE(load(R"({"fields":[{"name":"I","kind":6}],"rows":[{"I":"x"}]})").isEmpty());
    EXPECT_FALSE(load(R"({"fields":[{"name":"I","kind":6}],"rows":[{"I":true}]})").isEmpty());
    EXPECT_FALSE(load(R"({"fields":[{"name":"I","kind":6}],"rows":[{"I":4294967296}]})").isEmpty());
    // An object with no fields member fails as well.
    EXPECT_FALSE(load(R"({"rows":[]})").isEmpty());
    EXPECT_FALSE(ds.Active()); // every failure left the table as it was
}

// A broken seed file fails construction rather than falling back to the built-in seed.
TEST_F(Store, BadSeedFileFailsTheStore)
{
    ASSERT_TRUE(QDir().mkpath(seedDir));
    writeFile(QDir(seedDir).filePath(QStringLiteral("raw.json")), "{broken");
    EXPECT_EQ(failure([&] { TStressData store(seedDir, userDir); }),
              QStringLiteral("Ошибка чтения справочника raw"));
    // "{}" parses but has no fields, and the message must name the absent member.
    const QString noFields = failure([&] {
        writeFile(QDir(seedDir).filePath(QStringLiteral("raw.json")), "{}");
        TStressData store(seedDir, userDir);
    });
    EXPECT_TRUE(noFields.contains(QStringLiteral("fields"))) << noFields.toStdString();
    // Once raw.json is removed, Raw is built in again, so the next failure can only come from
    // statuquo.json, where LSB is given as the string "590". The message carries the full path.
    QFile::remove(QDir(seedDir).filePath(QStringLiteral("raw.json")));
    writeFile(QDir(seedDir).filePath(QStringLiteral("statuquo.json")),
              R"({"fields":[{"name":"LSB","kind":7}],"rows":[{"LSB":"590"}]})");
    EXPECT_TRUE(failure([&] { TStressData store(seedDir, userDir); })
                    .contains(QDir(seedDir).filePath(QStringLiteral("statuquo.json"))));
    // None of these failures wrote anything into userDir.
    EXPECT_TRUE(filesIn(userDir).isEmpty());
}

TEST_F(Store, BadUserFileFailsNamingItAndChangesNothingOnDisk)
{
    ASSERT_TRUE(QDir().mkpath(userDir));
    const QString file = QDir(userDir).filePath(QStringLiteral("bp_got.xml"));
    const QByteArray content = "this is not XML";
    writeFile(file, content);
    // The store must fail naming the file rather than replace it. Both the content and the folder
    // listing stay as they were.
    const QString message = failure([&] { TStressData store(seedDir, userDir); });
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_EQ(readFile(file), content);
    EXPECT_EQ(filesIn(userDir), QStringList{QStringLiteral("bp_got.xml")});

    // A user "file" that cannot be read at all.
    QFile::remove(file);
    // A directory now stands at the user file's path.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_TRUE(failure([&] { TStressData store(seedDir, userDir); }).contains(file));
}

TEST_F(Store, SaveCreatesThenBacksUp)
{
    const QString target = QDir(userDir).filePath(QStringLiteral("boxhist.xml"));
    {
        TStressData store(seedDir, userDir);
        // The first Save writes all five tables. No .bak or .tmp appears, because there was
        // nothing to back up.
        store.Save();
        EXPECT_EQ(filesIn(userDir), (QStringList{QStringLiteral("boxhist.xml"), QStringLiteral("bp_got.xml"),
                                                 QStringLiteral("poddon.xml"), QStringLiteral("raw.xml"),
                                                 QStringLiteral("statuquo.xml")}));
    }
    const QByteArray first = readFile(target);
    {
        TStressData store(seedDir, userDir); // now from the user files
        EXPECT_EQ(store.Boxhist.RecordCount(), 10);
        EXPECT_EQ(store.Status.FieldByName(u"LSB").AsFloat(), 590);
        EXPECT_TRUE(store.Status.FieldByName(u"Rec").IsNull());
        EXPECT_EQ(store.Raw.FieldByName(u"TypeRaw").Size(), 25);
        // The new row is left unposted; the existing comment below states that Save posts it.
        store.Boxhist.Append();
        store.Boxhist.FieldByName(u"L").SetAsFloat(111);
        store.Boxhist.FieldByName(u"C").SetAsString(QStringLiteral("новый"));
        // Save posts the pending insert itself.
        store.Save();
    }
    // The second Save moved the first content to .bak and removed its temporary file.
    EXPECT_EQ(readFile(target + QStringLiteral(".bak")), first);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tmp")));
    TStressData store(seedDir, userDir);
    EXPECT_EQ(store.Boxhist.RecordCount(), 11);
    store.Boxhist.Last();
    EXPECT_EQ(store.Boxhist.FieldByName(u"C").AsString(), QStringLiteral("новый"));
    // B was never set, so it reloads as null.
    EXPECT_TRUE(store.Boxhist.FieldByName(u"B").IsNull());
}

TEST_F(Store, FailedSaveLeavesTheUserFileIntact)
{
    TStressData store(seedDir, userDir);
    store.Save();
    const QString target = QDir(userDir).filePath(QStringLiteral("raw.xml"));
    const QByteArray before = readFile(target);
    // The temporary file cannot be created: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral(".tmp")));
    // Raw is changed so that Save has a new state to write before it hits the directory blocking
    // the temporary name.
    store.Raw.Edit();
    store.Raw.FieldByName(u"Sel").SetAsBoolean(true);
    store.Raw.Post();
    // Save throws, the target keeps its bytes, and the blocking directory is left in place.
    EXPECT_THROW(store.Save(), EDataError);
    EXPECT_EQ(readFile(target), before);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral(".tmp")).isDir());
}

TEST_F(Store, TextAFileCannotHoldFailsClearlyAndKeepsTheUserFile)
{
    TStressData store(seedDir, userDir);
    store.Save();
    const QString target = QDir(userDir).filePath(QStringLiteral("boxhist.xml"));
    const QByteArray before = readFile(target);
    // A pasted description with a control character that XML 1.0 cannot carry.
    store.Boxhist.Last();
    store.Boxhist.Edit();
    store.Boxhist.FieldByName(u"C").SetAsString(QStringLiteral("клин\x01"));
    store.Boxhist.Post();
    // Last() puts the cursor on RecNo 9 of 10 records, yet the message says row 10. Rows in
    // messages therefore count from 1.
    EXPECT_EQ(failure([&] { store.Save(); }),
              QStringLiteral("Таблица boxhist, строка 10, поле C: символ U+0001 нельзя сохранить в файл"));
    // The check fails before any file is touched: the target is unchanged and no .tmp exists.
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tmp")));
    // Tabs and line breaks are kept.
    store.Boxhist.Edit();
    store.Boxhist.FieldByName(u"C").SetAsString(QStringLiteral("a\tb\r\nc"));
    store.Boxhist.Post();
    store.Save();
    TStressData again(seedDir, userDir);
    again.Boxhist.Last();
    EXPECT_EQ(again.Boxhist.FieldByName(u"C").AsString(), QStringLiteral("a\tb\r\nc"));
}

TEST_F(Store, AUserTableThatCannotBeReadFailsNamingItInsteadOfFallingBack)
{
    ASSERT_TRUE(QDir().mkpath(userDir));
    const QString file = QDir(userDir).filePath(QStringLiteral("poddon.xml"));
    const QString fifo = QDir(userDir).filePath(QStringLiteral("statuquo.xml"));
    // clang-format off
    const struct { std::function<void()> make; QString reason; } cases[] = {
        {[&] { QDir().mkpath(file); }, QStringLiteral("Is a directory")},
        {[&] { QFile::link(root.filePath(QStringLiteral("gone.xml")), file); },
         QStringLiteral("ссылка указывает на несуществующий файл")},
        // A FIFO must not make the load wait for a writer.
        {[&] { ::mkfifo(QFile::encodeName(fifo).constData(), 0600); }, QStringLiteral("не обычный файл")},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Each case builds one bad entry and then constructs a store. Either file name is accepted
        // in the message, because the first two cases use poddon.xml and the FIFO is statuquo.xml.
        c.make();
        const QString message = failure([&] { TStressData store(seedDir, userDir); });
        EXPECT_TRUE(message.contains(QStringLiteral("poddon.xml")) || message.contains(QStringLiteral("statuquo.xml")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        // Removes every form the bad entry could take (directory, link, FIFO), so the next case
        // starts clean.
        QDir(file).removeRecursively();
        QFile::remove(file);
        QFile::remove(fifo);
    }

    // A user or seed folder that names a file.
    writeFile(root.filePath(QStringLiteral("plain")), "x");
    // A user folder that is a regular file must fail naming that path. The same file used as the
    // seed folder must give the system's reason.
    EXPECT_TRUE(failure([&] { TStressData store(seedDir, root.filePath(QStringLiteral("plain"))); })
                    .contains(root.filePath(QStringLiteral("plain"))));
    EXPECT_TRUE(failure([&] { TStressData store(root.filePath(QStringLiteral("plain")), userDir); })
                    .contains(QStringLiteral("Not a directory")));

    // A folder on the way without the right to search it (root may search anything).
    if (::geteuid() != 0) {
        // Mode 0 removes the right to search userDir. It is restored to 0700 before the check so
        // the temporary root can still be removed.
        ASSERT_EQ(::chmod(QFile::encodeName(userDir).constData(), 0), 0);
        const QString message = failure([&] { TStressData store(seedDir, userDir); });
        ::chmod(QFile::encodeName(userDir).constData(), 0700);
        EXPECT_TRUE(message.contains(QStringLiteral("Permission denied"))) << message.toStdString();
    }
}

TEST_F(Store, ABackupIsCompleteAtEveryStepOfASave)
{
    const QString target = QDir(userDir).filePath(QStringLiteral("boxhist.xml"));
    TStressData store(seedDir, userDir);
    store.Save();
    const QByteArray first = readFile(target);
    // Each Delete removes the current row, so every save writes content that differs from the one
    // before.
    store.Boxhist.Delete();
    store.Save();
    const QByteArray second = readFile(target);
    EXPECT_EQ(readFile(target + QStringLiteral(".bak")), first);
    // A save killed half way leaves its new backup behind; the next save replaces it, and
    // the old backup stays until the new one is complete.
    writeFile(target + QStringLiteral(".bak.new"), "half");
    store.Boxhist.Delete();
    store.Save();
    // The stale .bak.new holding "half" was replaced, and the backup now holds the second save's
    // content.
    EXPECT_EQ(readFile(target + QStringLiteral(".bak")), second);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".bak.new")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tmp")));
    // The backup is a file of its own: the next save does not change it through the target.
    const QByteArray third = readFile(target);
    store.Boxhist.Delete();
    store.Save();
    // If the backup shared storage with the target, writing the new target would have changed it
    // as well.
    EXPECT_EQ(readFile(target + QStringLiteral(".bak")), third);
    EXPECT_NE(readFile(target), third);
}

TEST_F(Store, AFullDiskIsReportedWithTheSystemsReason)
{
    TStressData store(seedDir, userDir);
    store.Save();
    const QString target = QDir(userDir).filePath(QStringLiteral("raw.xml"));
    const QByteArray before = readFile(target);
    // A file size limit fails the write like a full disk does, with the system's reason.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error. The old limit and handler
    // are restored before the checks so later tests run without them.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = failure([&] { store.Save(); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(message.contains(SystemErrorText(EFBIG))) << message.toStdString();
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tmp")));
}

TEST_F(Store, ALargeSeedLoadsRowByRowInLinearTime)
{
    // 200 000 rows: rebuilding the view at every posted row made this take many minutes.
    QByteArray seed = R"({"fields":[{"name":"L","kind":7,"size":1,"length":8},)"
                      R"({"name":"C","kind":1,"size":25,"length":26}],"rows":[)";
    // Builds 200000 rows with a comma before each row except the first. L runs from 0 to 199999.
    for (int i = 0; i < 200000; ++i)
        seed += (i ? "," : "") + QByteArrayLiteral(R"({"L":)") + QByteArray::number(i) + R"(,"C":"x"})";
    seed += "]}";
    ASSERT_TRUE(QDir().mkpath(seedDir));
    writeFile(QDir(seedDir).filePath(QStringLiteral("boxhist.json")), seed);
    TStressData store(seedDir, userDir);
    EXPECT_EQ(store.Boxhist.RecordCount(), 200000);
    // After the load, the cursor is at record 0, and the last row holds L = 199999.
    EXPECT_EQ(store.Boxhist.RecNo(), 0);
    store.Boxhist.Last();
    EXPECT_EQ(store.Boxhist.FieldByName(u"L").AsFloat(), 199999);
}

TEST_F(Store, DestroyWithoutSaveLosesChanges)
{
    {
        TStressData store(seedDir, userDir);
        store.Boxhist.Delete();
        EXPECT_EQ(store.Boxhist.RecordCount(), 9);
    }
    TStressData store(seedDir, userDir);
    EXPECT_EQ(store.Boxhist.RecordCount(), 10);
    // Destroying a store writes nothing, so userDir stays empty and the seeds come back unchanged.
    EXPECT_TRUE(filesIn(userDir).isEmpty());
}

TEST_F(Store, BuiltInResourcesByUpperCaseName)
{
    // Lower-case table names find resources stored under upper-case names, as the check on
    // :/seeds/STATUQUO shows.
    for (const char16_t *name : {u"raw", u"bp_got", u"boxhist", u"statuquo", u"poddon"})
        EXPECT_FALSE(TStressData::BuiltInSeed(QString::fromUtf16(name)).isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/seeds/STATUQUO")));
    // An unknown name throws rather than returning empty data.
    EXPECT_THROW(TStressData::BuiltInSeed(QStringLiteral("nothing")), EDataError);
}
