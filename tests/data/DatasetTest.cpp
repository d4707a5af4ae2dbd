// The dataset layer under the reference tables.
#include "StressDataset.h"
#include "StressErrors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cfloat>
#include <cmath>
#include <limits>

#include <malloc.h>

namespace {

// A small paper table: ID i, TypeRaw s25, WgtUnit f, Sel b.
void makePapers(TClientDataset &ds)
{
    // The order fixes the indexes used below: ID 0, TypeRaw 1, WgtUnit 2, Sel 3; TypeRaw holds at
    // most 25 characters.
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("TypeRaw"), TFieldType::ftWideString, 25);
    ds.AddFieldDef(QStringLiteral("WgtUnit"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("Sel"), TFieldType::ftBoolean);
    ds.CreateDataSet();
    // IDs 30 and 32 differ in TypeRaw only by the case of the first Cyrillic letter, and Sel is
    // true only for 31 and 32; the filter cases below count on both.
    const struct {
        int id;
        const char16_t *type;
        double wgt;
        bool sel;
    } rows[] = {
        {30, u"бумага для гофрирования", 130, false},
        {31, u"картон для плоских слоев", 140, true},
        {32, u"Бумага для гофрирования", 80, true},
        {33, u"картон для плоских слоев", 125, false},
    };
    for (const auto &r : rows) {
        // Each row goes through Append, the setters and Post, so the setters run in insert state.
        ds.Append();
        ds.FieldByName(u"ID").SetAsInteger(r.id);
        ds.FieldByName(u"TypeRaw").SetAsString(QString::fromUtf16(r.type));
        ds.FieldByName(u"WgtUnit").SetAsFloat(r.wgt);
        ds.FieldByName(u"Sel").SetAsBoolean(r.sel);
        ds.Post();
    }
    // Leaves the cursor on ID 30, which several cases read without moving.
    ds.First();
}

// Walks the whole current view from First to Eof, leaving the cursor at Eof on the last visible
// row; the lower-case "id" also goes through case-free lookup.
QList<int> ids(TClientDataset &ds)
{
    QList<int> result;
    for (ds.First(); !ds.Eof(); ds.Next())
        result << ds.FieldByName(u"id").AsInteger();
    return result;
}

} // namespace

TEST(Dataset, FieldsByNameWithoutCase)
{
    TClientDataset ds(QStringLiteral("raw"));
    makePapers(ds);
    EXPECT_EQ(ds.FieldCount(), 4);
    // "wgtunit" finds WgtUnit at index 2, because lookups ignore case.
    EXPECT_EQ(ds.FieldIndex(u"wgtunit"), 2);
    EXPECT_EQ(ds.FieldByName(u"WGTUNIT").FieldName(), QStringLiteral("WgtUnit"));
    // An unknown name gives an invalid handle from FindField but an EDataError from FieldByName.
    EXPECT_FALSE(ds.FindField(u"nothing").IsValid());
    EXPECT_THROW(ds.FieldByName(u"nothing"), EDataError);
    TClientDataset other;
    other.AddFieldDef(QStringLiteral("SCTVar"), TFieldType::ftFloat);
    // Names that differ only in case count as duplicates, so SCTvar is refused after SCTVar.
    EXPECT_THROW(other.AddFieldDef(QStringLiteral("SCTvar"), TFieldType::ftFloat), EDataError);
    EXPECT_THROW(other.AddFieldDef(QStringLiteral("bad name"), TFieldType::ftFloat), EDataError);
    // Found by fuzzing: a field named "xmlns" saved its values as a namespace declaration and
    // came back empty from its own file.
    EXPECT_THROW(other.AddFieldDef(QStringLiteral("xmlns"), TFieldType::ftWideString, 5), EDataError);
    // Only the exact name xmlns is refused; a longer name starting with it is accepted.
    other.AddFieldDef(QStringLiteral("xmlnsX"), TFieldType::ftWideString, 5);
}

TEST(Dataset, TypedValuesAndNulls)
{
    TClientDataset ds;
    makePapers(ds);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 30);
    // An integer field hands back a QVariant of type Int.
    EXPECT_EQ(ds.FieldByName(u"ID").Value().typeId(), QMetaType::Int);
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"WgtUnit").AsFloat(), 130);
    // A whole float prints as 130 with no fraction, and a boolean prints as False or True.
    EXPECT_EQ(ds.FieldByName(u"WgtUnit").AsString(), QStringLiteral("130"));
    EXPECT_EQ(ds.FieldByName(u"Sel").AsString(), QStringLiteral("False"));

    ds.Edit();
    // Clear here and SetValue with an invalid QVariant on the next line both leave the field null.
    ds.FieldByName(u"WgtUnit").Clear();
    ds.FieldByName(u"TypeRaw").SetValue(QVariant());
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"WgtUnit").IsNull());
    // A null float reads as 0, and a null text reads as a null QString with an invalid Value.
    EXPECT_EQ(ds.FieldByName(u"WgtUnit").AsFloat(), 0);
    EXPECT_EQ(ds.FieldByName(u"TypeRaw").AsString(), QString());
    EXPECT_FALSE(ds.FieldByName(u"TypeRaw").Value().isValid());

    // An empty text is not null.
    ds.Edit();
    ds.FieldByName(u"TypeRaw").SetAsString(QString());
    ds.Post();
    EXPECT_FALSE(ds.FieldByName(u"TypeRaw").IsNull());

    // Conversions on writing and reading.
    ds.Edit();
    // A comma is accepted as the decimal separator: "2,5" is stored as 2.5.
    ds.FieldByName(u"WgtUnit").SetAsString(QStringLiteral("2,5"));
    ds.FieldByName(u"ID").SetValue(QStringLiteral("77"));
    ds.FieldByName(u"Sel").SetValue(QStringLiteral("TRUE"));
    // Each refused write throws without ending the edit, so the Post below still stores the good
    // values.
    EXPECT_THROW(ds.FieldByName(u"ID").SetValue(2.5), EDataError);
    EXPECT_THROW(ds.FieldByName(u"ID").SetValue(QStringLiteral("x")), EDataError);
    // 1 << 40 is 1099511627776, beyond the 32-bit range of an integer field.
    EXPECT_THROW(ds.FieldByName(u"ID").SetValue(qint64(1) << 40), EDataError);
    EXPECT_THROW(ds.FieldByName(u"WgtUnit").SetValue(QStringLiteral("abc")), EDataError);
    ds.Post();
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"WgtUnit").AsFloat(), 2.5);
    EXPECT_EQ(ds.FieldByName(u"WgtUnit").AsInteger(), 2); // halves to even
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 77);
    EXPECT_TRUE(ds.FieldByName(u"Sel").AsBoolean());

    // A text longer than its field is cut to the field's size.
    ds.Edit();
    // The cut counts characters: 40 Cyrillic letters become 25.
    ds.FieldByName(u"TypeRaw").SetAsString(QString(40, u'ж'));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"TypeRaw").AsString(), QString(25, u'ж'));
}

TEST(Dataset, WritingNeedsEditOrInsert)
{
    TClientDataset ds;
    makePapers(ds);
    // In browse state a setter throws instead of changing the row.
    EXPECT_THROW(ds.FieldByName(u"ID").SetAsInteger(1), EDataError);
    ds.Edit();
    ds.FieldByName(u"ID").SetAsInteger(99);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 99); // the buffer is read while editing
    // CellValue at row 0, field 0 shows the unposted 99 as well.
    EXPECT_EQ(ds.CellValue(0, 0).toInt(), 99);
    ds.Cancel();
    // Cancel drops the edit buffer, so the stored 30 is back.
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 30);
}

TEST(Dataset, Navigation)
{
    TClientDataset ds;
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.IsEmpty());
    // An empty table has no current row, so RecNo is -1 and the bookmark is 0.
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_THROW(ds.Edit(), EDataError);
    EXPECT_THROW(ds.Delete(), EDataError);
    EXPECT_EQ(ds.GetBookmark(), 0);

    TClientDataset papers;
    makePapers(papers);
    EXPECT_EQ(papers.RecordCount(), 4);
    EXPECT_EQ(ids(papers), (QList<int>{30, 31, 32, 33}));
    EXPECT_TRUE(papers.Eof());
    EXPECT_EQ(papers.FieldByName(u"ID").AsInteger(), 33); // Eof stays on the last row
    // Last sets Eof just as stepping past the last row does; Prior from there clears Eof and lands
    // on ID 32.
    papers.Last();
    EXPECT_TRUE(papers.Eof());
    papers.Prior();
    EXPECT_EQ(papers.FieldByName(u"ID").AsInteger(), 32);
    EXPECT_FALSE(papers.Eof());
    papers.First();
    EXPECT_TRUE(papers.Bof());
    // Prior on the first row stays there with Bof still set; RecNo counts from 0.
    papers.Prior();
    EXPECT_TRUE(papers.Bof());
    EXPECT_EQ(papers.RecNo(), 0);
    papers.SetRecNo(2);
    EXPECT_EQ(papers.FieldByName(u"ID").AsInteger(), 32);
    // The rows are numbered 0 to 3, so 4 is out of range and throws.
    EXPECT_THROW(papers.SetRecNo(4), EDataError);
}

TEST(Dataset, AppendPostCancelDelete)
{
    TClientDataset ds;
    makePapers(ds);
    ds.Append();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_TRUE(ds.FieldByName(u"ID").IsNull());
    ds.FieldByName(u"ID").SetAsInteger(40);
    // Cancel in insert state discards the new row, so the count stays 4.
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 4);

    ds.Append();
    ds.FieldByName(u"ID").SetAsInteger(40);
    ds.Next(); // navigating posts the pending insert
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ids(ds), (QList<int>{30, 31, 32, 33, 40}));

    ds.SetRecNo(1);
    // RecNo 1 is ID 31; after the delete the cursor is on the row that followed it.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 32); // the next row
    ds.Last();
    // Last is ID 40, the row appended above.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 33); // the new last row
    EXPECT_EQ(ids(ds), (QList<int>{30, 32, 33}));

    ds.First();
    ds.Edit();
    ds.FieldByName(u"ID").SetAsInteger(1);
    // CheckBrowseMode posts the open edit and returns to browse state, so the 1 is kept.
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 1);
}

TEST(Dataset, AppendingWhileFilteredKeepsTheViewInTableOrder)
{
    TClientDataset ds;
    makePapers(ds);
    ds.SetFilter(QStringLiteral("Sel = True"));
    ds.SetFiltered(true);
    ds.Append(); // hidden by the filter: the cursor goes to the last visible row
    ds.FieldByName(u"ID").SetAsInteger(40);
    ds.FieldByName(u"Sel").SetAsBoolean(false);
    ds.Post();
    // The hidden row 40 lies after 33 in the table, and the view shows only 31 and 32, so the
    // cursor is on RecNo 1.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 32);
    ds.Append(); // shown: the cursor stands on it
    ds.FieldByName(u"ID").SetAsInteger(41);
    ds.FieldByName(u"Sel").SetAsBoolean(true);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 41);
    EXPECT_EQ(ids(ds), (QList<int>{31, 32, 41}));
    ds.SetFiltered(false);
    // Without the filter both appended rows appear at the end, in the order they were posted.
    EXPECT_EQ(ids(ds), (QList<int>{30, 31, 32, 33, 40, 41}));
}

TEST(Dataset, AMillionAppendedRowsTakeLinearTime)
{
    // Rebuilding the view at every posted row made this quadratic: hours for a million rows.
    TClientDataset ds;
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.CreateDataSet();
    // The filter is set but not switched on, so every posted row stays visible while the loop
    // runs.
    ds.SetFilter(QStringLiteral("ID = 7"));
    ds.DisableControls();
    for (int i = 0; i < 1000000; ++i) {
        ds.Append();
        ds.Fields(0).SetValue(i);
        ds.Post();
    }
    ds.EnableControls();
    EXPECT_EQ(ds.RecordCount(), 1000000);
    // After the loop the cursor stands on the last appended row, number 999999.
    EXPECT_EQ(ds.RecNo(), 999999);
    ds.SetFiltered(true);
    // Switching the filter on leaves only the row with ID 7.
    EXPECT_EQ(ids(ds), QList<int>{7});
}

TEST(Dataset, Bookmarks)
{
    TClientDataset ds;
    makePapers(ds);
    ds.SetRecNo(2);
    // RecNo 2 is ID 32; the mark has to outlive an append that moves the cursor elsewhere.
    const TBookmark mark = ds.GetBookmark();
    EXPECT_TRUE(ds.BookmarkValid(mark));
    ds.First();
    ds.Append();
    ds.FieldByName(u"ID").SetAsInteger(50);
    ds.Post();
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 32);
    ds.FreeBookmark(mark);

    const TBookmark gone = ds.GetBookmark();
    ds.Delete();
    // Once its row is deleted a bookmark is no longer valid, and GotoBookmark throws; bookmark 0
    // is not valid either.
    EXPECT_FALSE(ds.BookmarkValid(gone));
    EXPECT_THROW(ds.GotoBookmark(gone), EDataError);
    EXPECT_FALSE(ds.BookmarkValid(0));
}

TEST(Dataset, FilterSelTrue)
{
    TClientDataset ds;
    makePapers(ds);
    ds.SetRecNo(3);
    ds.SetFilter(QStringLiteral("Sel = True"));
    EXPECT_EQ(ds.RecordCount(), 4); // not filtered yet
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecNo(), 0); // changing the filter goes to the first row
    // Only IDs 31 and 32 have Sel true.
    EXPECT_EQ(ids(ds), (QList<int>{31, 32}));

    // Unticking a row in the filtered view hides it.
    ds.First();
    ds.Edit();
    ds.FieldByName(u"Sel").SetAsBoolean(false);
    // After Post, ID 31 no longer matches and leaves the view, so the cursor moves to 32, the only
    // row left.
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 32);

    // A walk restores its position through a bookmark.
    const TBookmark mark = ds.GetBookmark();
    // With the filter off all four rows are back, and the bookmark taken in the filtered view
    // still finds ID 32.
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.Last();
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName(u"ID").AsInteger(), 32);

    // A null never matches.
    ds.Edit();
    // ID 32's Sel becomes null; "sel = false" then matches 30, 31 and 33 but not the null row.
    ds.FieldByName(u"Sel").Clear();
    ds.Post();
    // The field name and the literal are matched without regard to case: sel and false.
    ds.SetFilter(QStringLiteral("sel = false"));
    ds.SetFiltered(true);
    EXPECT_EQ(ids(ds), (QList<int>{30, 31, 33}));
}

TEST(Dataset, FilterTypeRawFoldsCyrillic)
{
    TClientDataset ds;
    makePapers(ds);
    // Matching is case-sensitive by default, so this upper-case text matches no row, and the empty
    // view reports Eof.
    ds.SetFilter(QStringLiteral("TypeRaw = 'БУМАГА ДЛЯ ГОФРИРОВАНИЯ'"));
    ds.SetFiltered(true);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof());
    // foCaseInsensitive folds Cyrillic case too, so both 30 and 32 match.
    ds.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(ids(ds), (QList<int>{30, 32}));
    ds.SetFilter(QStringLiteral("TypeRaw = 'Бумага для гофрирования'"));
    // With the options cleared the match is exact again, and only 32 has the capital letter.
    ds.SetFilterOptions(0);
    EXPECT_EQ(ids(ds), (QList<int>{32}));
    // A doubled quote inside the literal stands for a single quote.
    ds.SetFilter(QStringLiteral("TypeRaw = 'it''s'"));
    EXPECT_TRUE(ds.IsEmpty());
    ds.SetFilter(QString());
    EXPECT_EQ(ds.RecordCount(), 4); // an empty expression shows every row
}

TEST(Dataset, BadFilters)
{
    TClientDataset ds;
    makePapers(ds);
    // SetFilter rejects malformed text at once: a bare field, an unclosed quote, and a boolean
    // literal other than True or False.
    EXPECT_THROW(ds.SetFilter(QStringLiteral("Sel")), EDataError);
    EXPECT_THROW(ds.SetFilter(QStringLiteral("TypeRaw = 'open")), EDataError);
    EXPECT_THROW(ds.SetFilter(QStringLiteral("Sel = maybe")), EDataError);
    // An unknown field is caught only when the filter is switched on; the throw leaves the filter
    // off and all four rows shown.
    ds.SetFilter(QStringLiteral("Nothing = True"));
    EXPECT_THROW(ds.SetFiltered(true), EDataError);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 4);
}

// Blanks around the field and the literal, a literal with "=" in it, and the same with a tab
// (read by the general pattern rather than the quick split of plain expressions).
TEST(Dataset, FilterSpellings)
{
    TClientDataset ds;
    makePapers(ds);
    // Filtering is on before any expression is set, so each SetFilter applies at once and
    // RecordCount counts the matching rows.
    ds.SetFiltered(true);
    // clang-format off
    const struct { const char16_t *expression; int rows; } cases[] = {
        {u"Sel=True", 2},          {u"  Sel   =   True  ", 2}, {u"Sel\t= True", 2},
        {u"ID = 31", 1},           {u"TypeRaw = 'a=b'", 0},     {u"TypeRaw = 'a = b '", 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        ds.SetFilter(QString::fromUtf16(c.expression));
        EXPECT_EQ(ds.RecordCount(), c.rows) << QString::fromUtf16(c.expression).toStdString();
    }
    // Each bad spelling lacks a field or a value, or has an extra word before the equals sign.
    for (const char16_t *bad : {u" = True", u"Sel x = True", u"Sel =   ", u"Sel\t=\t"})
        EXPECT_THROW(ds.SetFilter(QString::fromUtf16(bad)), EDataError) << QString::fromUtf16(bad).toStdString();
}

TEST(Dataset, ObserversAndDisabledControls)
{
    TClientDataset ds;
    makePapers(ds);
    QList<TDataChange> seen;
    // The observer records each change kind it is sent; the returned id is used to remove it
    // later.
    const int id = ds.AddObserver([&](TDataChange c, int) { seen << c; });
    const quint64 before = ds.Revision();
    // Row 1, field 2 is WgtUnit of ID 31; writing it moves the cursor to row 1 and raises the
    // revision.
    ds.SetCellValue(1, 2, 99.5);
    EXPECT_EQ(ds.CellValue(1, 2).toDouble(), 99.5);
    EXPECT_EQ(ds.CellText(1, 2), QStringLiteral("99.5"));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(seen.contains(TDataChange::RowChanged));
    EXPECT_GT(ds.Revision(), before);

    seen.clear();
    // Two DisableControls calls need two EnableControls calls; only the second sends anything, a
    // single Reset in place of the changes made meanwhile.
    ds.DisableControls();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"Sel").SetAsBoolean(true);
        ds.Post();
    }
    ds.EnableControls();
    EXPECT_TRUE(seen.isEmpty());
    ds.EnableControls();
    EXPECT_EQ(seen, (QList<TDataChange>{TDataChange::Reset}));

    ds.RemoveObserver(id);
    seen.clear();
    ds.First();
    ds.Next();
    EXPECT_TRUE(seen.isEmpty());
    // Writing text to an integer cell throws and leaves the table in browse state.
    EXPECT_THROW(ds.SetCellValue(0, 0, QStringLiteral("x")), EDataError);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST(Dataset, XmlRoundTripKeepsDefinitionsRowsAndNulls)
{
    TClientDataset ds(QStringLiteral("test"));
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("Text"), TFieldType::ftWideString, 40);
    ds.AddFieldDef(QStringLiteral("F"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("B"), TFieldType::ftBoolean);
    ds.CreateDataSet();
    // The rows cover the edges: the 32-bit integer limits, XML special characters with a tab and a
    // newline, DBL_MAX, a tiny negative, infinity, an empty text, and a row of nulls.
    const QList<QVariant> rows[] = {
        {std::numeric_limits<qint32>::min(), QStringLiteral("<&\"'> ёЖ\tтаб\nстрока"), 0.1, true},
        {std::numeric_limits<qint32>::max(), QString(), DBL_MAX, false},
        {QVariant(), QVariant(), QVariant(), QVariant()},
        {0, QStringLiteral("  blanks  "), -1e-300, QVariant()},
        {7, QStringLiteral("inf"), std::numeric_limits<double>::infinity(), true},
    };
    for (const auto &r : rows) {
        ds.Append();
        for (int i = 0; i < 4; ++i)
            ds.Fields(i).SetValue(r[i]);
        ds.Post();
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("test.xml"));
    ds.SaveToFile(file);

    TClientDataset back(QStringLiteral("test"));
    // The file is read back into a separate dataset created with the same name.
    back.LoadFromFile(file);
    ASSERT_EQ(back.FieldCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.FieldDefs().at(i).Name, ds.FieldDefs().at(i).Name);
        EXPECT_EQ(back.FieldDefs().at(i).DataType, ds.FieldDefs().at(i).DataType);
        EXPECT_EQ(back.FieldDefs().at(i).Size, ds.FieldDefs().at(i).Size);
    }
    ASSERT_EQ(back.RecordCount(), 5);
    // Loading leaves the cursor on the first row.
    EXPECT_EQ(back.RecNo(), 0);
    for (int r = 0; r < 5; ++r)
        for (int f = 0; f < 4; ++f) {
            // Each of the 20 cells is compared both for null and for value.
            EXPECT_EQ(back.CellIsNull(r, f), ds.CellIsNull(r, f)) << r << ',' << f;
            EXPECT_EQ(back.CellValue(r, f), ds.CellValue(r, f)) << r << ',' << f;
        }
    EXPECT_FALSE(back.CellIsNull(1, 1)); // an empty text stays an empty text
    EXPECT_TRUE(back.CellIsNull(2, 1));
}

TEST(Dataset, BadXmlFailsNamingTheFileAndChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TClientDataset ds(QStringLiteral("raw"));
    makePapers(ds);

    // Each case writes the content to raw.xml and requires an EDataError whose message names the
    // file and contains the given problem; an empty problem checks only the file name, since every
    // message contains an empty text.
    auto expectFailure = [&](const QByteArray &content, const char *problem) {
        const QString file = dir.filePath(QStringLiteral("raw.xml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        try {
            ds.LoadFromFile(file);
            ADD_FAILURE() << "loaded: " << problem;
        } catch (const EDataError &e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(problem))) << e.message().toStdString();
        }
        // After each failure the four papers rows and four fields are still there, so a failed
        // load changes nothing.
        EXPECT_EQ(ds.RecordCount(), 4);
        EXPECT_EQ(ds.FieldCount(), 4);
    };
    // JSON, an empty file and the cut-off packet further down are refused with no particular
    // reason checked.
    expectFailure("{\"fields\": []}", "");
    expectFailure("", "");
    expectFailure("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
                  "</METADATA><ROWDATA><ROW N=\"2.5\"/></ROWDATA></DATAPACKET>",
                  "поле N: \"2.5\" не является 32-битным целым");
    expectFailure("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F\" fieldtype=\"r8\"/></FIELDS>"
                  "</METADATA><ROWDATA><ROW F=\"abc\"/></ROWDATA></DATAPACKET>",
                  "поле F: \"abc\" не является числом");
    expectFailure("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F\" fieldtype=\"blob\"/></FIELDS>"
                  "</METADATA></DATAPACKET>",
                  "неизвестный тип \"blob\"");
    expectFailure("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F\" fieldtype=\"r8\"/>", "");
    expectFailure("<OTHER/>", "это не таблица");
    expectFailure("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"xmlns\" fieldtype=\"string\"/></FIELDS>"
                  "</METADATA></DATAPACKET>",
                  "недопустимое имя поля \"xmlns\"");
    // A file that does not exist throws as well.
    EXPECT_THROW(ds.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), EDataError);
}

TEST(Dataset, AThousandFieldsAtMostFoundThroughAnIndex)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raw.xml"));
    // A row that names its fields in another order than the definitions, in other case too.
    const auto table = [&](int fields) {
        QByteArray xml = "<DATAPACKET><METADATA><FIELDS>";
        QByteArray row = "<ROW";
        for (int i = 0; i < fields; ++i) {
            xml += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
            // The row attributes run from the highest index down to f0, in lower case, each
            // holding its own index, so field Fi must read back i.
            row += " f" + QByteArray::number(fields - 1 - i) + "=\"" + QByteArray::number(fields - 1 - i) + '"';
        }
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml + "</FIELDS></METADATA><ROWDATA>" + row + "/>" + row + "/></ROWDATA></DATAPACKET>");
    };
    TClientDataset ds(QStringLiteral("raw"));
    table(TClientDataset::MaxFieldCount);
    ds.LoadFromFile(file);
    // The load of MaxFieldCount fields succeeds, and this check pins that cap at 1000.
    ASSERT_EQ(ds.FieldCount(), 1000);
    ASSERT_EQ(ds.RecordCount(), 2);
    // Fields 0, 111, 222 and so on up to 999 are checked against their indexes.
    for (int i = 0; i < ds.FieldCount(); i += 111)
        EXPECT_EQ(ds.Fields(i).AsInteger(), i);
    // One more (or the 80 000 of a hostile file) is refused with the reason.
    for (const int fields : {1001, 80000}) {
        table(fields);
        try {
            ds.LoadFromFile(file);
            ADD_FAILURE() << fields << " fields loaded";
        } catch (const EDataError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("больше 1000 полей"))) << e.message().toStdString();
        }
        // A refused load keeps the 1000 fields loaded before it.
        EXPECT_EQ(ds.FieldCount(), 1000);
    }
    TClientDataset built;
    for (int i = 0; i < TClientDataset::MaxFieldCount; ++i)
        built.AddFieldDef(QStringLiteral("F%1").arg(i), TFieldType::ftInteger);
    // The same cap applies to fields added one at a time.
    EXPECT_THROW(built.AddFieldDef(QStringLiteral("One"), TFieldType::ftInteger), EDataError);
}

TEST(Dataset, ATableTakesAboutTheMemoryOfItsFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#else
    // Ordinary rows of the saved-box table, about 10 MB of them.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boxhist.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"L\" fieldtype=\"r8\"/>"
                "<FIELD attrname=\"B\" fieldtype=\"r8\"/><FIELD attrname=\"H\" fieldtype=\"r8\"/>"
                "<FIELD attrname=\"C\" fieldtype=\"string.uni\" WIDTH=\"25\"/></FIELDS></METADATA><ROWDATA>\n");
        // Rows are written until the file passes 10 MiB; the four values cycle with the row index.
        for (int i = 0; f.size() < 10 * 1048576; ++i)
            f.write(QStringLiteral("<ROW L=\"%1\" B=\"%2\" H=\"%3\" C=\"клин %4\"/>\n")
                        .arg(100 + i % 800).arg(100 + i % 700).arg(50 + i % 400).arg(i % 100).toUtf8());
        f.write("</ROWDATA></DATAPACKET>");
    }
    const qint64 fileSize = QFileInfo(file).size();
    // mallinfo2's uordblks counts the heap bytes in use, so the difference before and after is
    // what the load took.
    const auto heap = [] { return qint64(mallinfo2().uordblks); };
    const qint64 before = heap();
    TClientDataset ds(QStringLiteral("boxhist"));
    ds.LoadFromFile(file);
    const qint64 taken = heap() - before;
    // The loaded table must take less than twice the size of its file.
    EXPECT_LT(taken, 2 * fileSize) << taken << " bytes for a file of " << fileSize;
    ds.Last();
    // The last row holds the text written for index RecordCount - 1, so the rows came back
    // complete and in order.
    EXPECT_EQ(ds.FieldByName(u"C").AsString(), QStringLiteral("клин %1").arg((ds.RecordCount() - 1) % 100));
#endif
}

TEST(Dataset, ValuesStayRightThroughManyEdits)
{
    // Each edit stores the row anew; the space of the old values is reclaimed now and then.
    TClientDataset ds;
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftWideString, 200);
    ds.CreateDataSet();
    for (int i = 0; i < 500; ++i) {
        ds.Append();
        ds.Fields(0).SetAsInteger(i);
        // T holds 150 copies of one letter, cycling through 32 letters with the row index.
        ds.Fields(1).SetAsString(QString(150, QChar(u'а' + i % 32)));
        ds.Post();
    }
    ds.First();
    // Row 0 is never edited; the address of its values' storage is kept to check later that it did
    // not move.
    const QList<QVariant> *untouched = ds.CurrentValues();
    const QVariant *storage = untouched->constData();
    for (int round = 0; round < 20; ++round)
        for (ds.SetRecNo(1); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.Fields(0).SetAsInteger(ds.Fields(0).AsInteger() + 1000);
            ds.Post();
        }
    ds.First();
    EXPECT_EQ(ds.CurrentValues()->constData(), storage) << "an unchanged row keeps its values' storage";
    int i = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        // Every row except row 0 ends 20000 higher; row 3, for example, goes 3, 1003 and so on up
        // to 20003.
        EXPECT_EQ(ds.Fields(0).AsInteger(), i == 0 ? 0 : i + 20000);
        EXPECT_EQ(ds.Fields(1).AsString(), QString(150, QChar(u'а' + i % 32)));
    }
    EXPECT_EQ(i, 500);
}

// Reads by field index give what the field handles give, for every field type, null and
// conversions included, and follow the edit buffer.
TEST(Dataset, ReadsByIndexMatchTheFieldHandles)
{
    TClientDataset ds;
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("I"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("B"), TFieldType::ftBoolean);
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftWideString, 20);
    ds.CreateDataSet();
    // An empty dataset has no current row, so CurrentValues is null.
    EXPECT_EQ(ds.CurrentValues(), nullptr);
    // clang-format off
    const QVariant rows[][4] = {
        {2.5, 7, true, QStringLiteral("3,25")},
        {QVariant(), QVariant(), QVariant(), QVariant()},
        {-0.0, -3, false, QStringLiteral("true")},
        {1e300, 0, true, QStringLiteral("")},
    };
    // clang-format on
    for (const auto &row : rows) {
        // Row 0's text "3,25" reads as a number, row 2 holds -0.0 and the text "true", and row 3
        // an empty text rather than a null.
        ds.Append();
        for (int f = 0; f < 4; ++f)
            ds.Fields(f).SetValue(row[f]);
        ds.Post();
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QList<QVariant> *values = ds.CurrentValues();
        ASSERT_NE(values, nullptr);
        for (int f = 0; f < 4; ++f) {
            const TField field = ds.Fields(f);
            // The number as text, "null", or the failure's message.
            const auto outcome = [](auto read) {
                try {
                    const std::optional<double> n = read();
                    return n ? QString::number(*n, 'g', 17) : QStringLiteral("null");
                } catch (const EStressError &e) {
                    return e.message();
                }
            };
            // With 17 significant digits, equal texts mean equal doubles.
            EXPECT_EQ(outcome([&] { return ds.ValueAsFloat(*values, f); }),
                      outcome([&] { return field.IsNull() ? std::nullopt : std::optional<double>(field.AsFloat()); }))
                << f;
            EXPECT_EQ(ds.ValueAsBoolean(*values, f), field.AsBoolean()) << f;
            EXPECT_EQ(ds.ValueAsString(*values, f), field.AsString()) << f;
            const QString *text = ds.ValueText(*values, f);
            // ValueText returns a pointer only for the text field at index 3, and only when it is
            // not null.
            EXPECT_EQ(text != nullptr, f == 3 && !field.IsNull()) << f;
            if (text) {
                EXPECT_EQ(*text, field.AsString());
            }
        }
    }
    // A text that is no number fails as the field handle does.
    ds.First();
    ds.Edit();
    ds.Fields(3).SetAsString(QStringLiteral("abc"));
    const QList<QVariant> *buffer = ds.CurrentValues();
    ASSERT_NE(buffer, nullptr);
    // While editing, CurrentValues points at the edit buffer, so the unposted "abc" is seen.
    EXPECT_EQ(*ds.ValueText(*buffer, 3), QStringLiteral("abc")); // the edit buffer
    EXPECT_THROW(ds.ValueAsFloat(*buffer, 3), EConvertError);
    ds.Cancel();
}

// A picker's own view: its filter and current row are its own; the table's stay.
TEST(DatasetView, OwnFilterLeavesTheTableAlone)
{
    TClientDataset ds(QStringLiteral("raw"));
    makePapers(ds);
    ds.SetFilter(QStringLiteral("Sel = True"));
    ds.SetFiltered(true);
    ds.Last(); // the composition grid stands on ID 32
    const TBookmark onTable = ds.GetBookmark();

    // The view reads the table's rows through a filter and cursor of its own.
    TDatasetView view(ds);
    int changes = 0;
    view.OnChanged = [&changes] { ++changes; };
    // The case-free match finds IDs 30 and 32, while the table itself shows 31 and 32.
    view.SetFilter(QStringLiteral("TypeRaw = 'Бумага для гофрирования'"), foCaseInsensitive);
    ASSERT_EQ(view.RecordCount(), 2);
    const int id = ds.FieldIndex(u"ID");
    EXPECT_EQ(view.CellValue(0, id).toInt(), 30);
    EXPECT_EQ(view.CellText(1, ds.FieldIndex(u"WgtUnit")), QStringLiteral("80"));
    EXPECT_EQ(view.RecNo(), 0);
    view.SetRecNo(1);
    // View row 1 is ID 32, the row the table stands on, so the bookmarks are equal, and the
    // table's filter and cursor are unchanged.
    EXPECT_EQ(view.CurrentBookmark(), onTable);
    EXPECT_EQ(ds.Filter(), QStringLiteral("Sel = True"));
    EXPECT_EQ(ds.GetBookmark(), onTable);

    // Choosing a row the table's filter hides: it joins the table's view, the cursor stays.
    view.SetRecNo(0);
    // Setting Sel to true on ID 30 through its bookmark makes it pass the table's filter, so it
    // joins the table's view in table order.
    ds.SetBookmarkValue(view.CurrentBookmark(), ds.FieldIndex(u"Sel"), true);
    EXPECT_EQ(ids(ds), (QList<int>{30, 31, 32}));
    ds.GotoBookmark(onTable);
    // Setting the same value again leaves the cursor and the count as they were.
    ds.SetBookmarkValue(view.Bookmark(0), ds.FieldIndex(u"Sel"), true); // chosen again
    EXPECT_EQ(ds.GetBookmark(), onTable);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.BookmarkValue(view.Bookmark(0), id).toInt(), 30);

    // The view follows the table's rows.
    ds.GotoBookmark(onTable);
    // Deleting ID 32 through the table shrinks the view to one row and calls OnChanged.
    ds.Delete();
    EXPECT_GE(changes, 1);
    EXPECT_EQ(view.RecordCount(), 1);
    EXPECT_EQ(view.RowOf(onTable), -1);

    // A bad expression or field changes nothing.
    EXPECT_THROW(view.SetFilter(QStringLiteral("TypeRaw = 'x")), EDataError);
    EXPECT_THROW(view.SetFilter(QStringLiteral("Nothing = 1")), EDataError);
    EXPECT_EQ(view.RecordCount(), 1);
    // SetBookmarkValue refuses the bookmark of a deleted row.
    EXPECT_THROW(ds.SetBookmarkValue(onTable, id, 1), EDataError); // a deleted row
    // An empty filter shows all three remaining rows in the view.
    view.SetFilter(QString());
    EXPECT_EQ(view.RecordCount(), 3);
}
