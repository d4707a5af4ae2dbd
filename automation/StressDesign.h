#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The design texts of the main window: its pages, inputs, factor labels, buttons and grid
// columns with their Russian captions, items, hints and design values. The window builds its
// pages from this table, and the report, the command line's input list and the translation
// tables read the same captions, so the texts can never drift apart.

enum class TDesignKind
{
    Edit,        // one-line text box Edit1..Edit36 (and the up-down button beside Edit5, Edit8)
    RadioGroup,  // RadioGroup1..RadioGroup11
    CheckBox,    // CheckBox1..CheckBox9
    FactorLabel, // value label of a factor on the page "Факторы" (Label43..Label53)
    Button,      // a designed button
};

// How the window shows the text in TDesignControl::Group.
enum class TDesignGroupStyle
{
    None,
    Frame,         // a titled frame around the controls of the group, side by side
    Lead,          // a label leading one row that holds the controls of the group
    Above,         // a short label on its own line above the control ("или")
    TwoLine,       // the first line of the control's own two-line caption
};

struct TDesignControl
{
    QString Name;          // design name, also the engine slot and the settings key
    TDesignKind Kind = TDesignKind::Edit;
    int Page = 0;             // 1..10 for TabSheet1..TabSheet10; 0 for the footer
    QString Group;         // caption of the frame the control stands in, or empty
    QString Caption;       // label of a text box, caption of a group or check box, factor name
    QStringList Items;     // radio items, in index order
    QString DesignText;    // design text of a text box, or empty
    int DesignIndex = -1;  // design item of a radio group
    bool DesignChecked = false;
    QString Hint;          // tooltip, or empty
    QString Deviation;     // name of the "СКО" text box that belongs to this input, or empty
    QString Unit;          // unit of a number, or empty
    QString UpDown;        // name of the up-down button attached to the text box, or empty
    int UpDownMin = 0;
    int UpDownMax = 0;
    bool Hidden = false;   // exists (copied to the engine, saved) but is never shown

    // Layout hints for the window (no widgets here).
    TDesignGroupStyle GroupStyle = TDesignGroupStyle::None;
    int Column = 0;        // 0: the page's main column; 1: the column beside it
    bool SameRow = false;  // stands at the end of the previous control's row
    QString LabelName;     // design name of the caption label, where other code refers to it
};

struct TDesignPage
{
    QString Name;    // TabSheet1..TabSheet10
    QString Caption;
};

struct TDesignColumn
{
    TDesignColumn() = default;
    TDesignColumn(QString field, QString title, bool hidden = false,
                  QList<std::pair<QString, QString>> valueTitles = {})
        : Field(std::move(field)), Title(std::move(title)), Hidden(hidden), ValueTitles(std::move(valueTitles))
    {
    }

    QString Field;   // dataset field
    QString Title;   // column title
    bool Hidden = false; // not shown until the user asks for it (a designer seldom needs it)
    // Stored codes that the grid shows as words ("К" as "Бурый"), in pairs of code and word.
    QList<std::pair<QString, QString>> ValueTitles;
};

// The ten pages in tab order.
const QList<TDesignPage> &DesignPages();
// Every designed control in page order, and within a page in reading order.
const QList<TDesignControl> &DesignControls();
// The control of that design name (letter case ignored), or nullptr.
const TDesignControl *FindDesignControl(const QString &name);
// The caption of a page by its number 1..10.
QString DesignPageCaption(int page);

// Columns of the saved-box grid DBGrid2 and the price grid DBGrid3.
const QList<TDesignColumn> &SavedBoxColumns();
const QList<TDesignColumn> &PriceColumns();
// Titles of the fields of the paper catalogue, which the composition grid and the paper
// dialog show; a field not listed keeps its own name.
const QList<TDesignColumn> &PaperFieldColumns();

// Number of items of a radio group, 0 for an unknown name.
int RadioItemCount(const QString &name);
// A stored radio index as the window shows it: beyond the last item selects the last one,
// below -1 selects none.
int ClampRadioIndex(const QString &name, int index);

// The "СКО" caption that stands above every deviation box.
QString DeviationCaption();

// Caption of the pallet size boxes on the page "Условия хранения".
QString PalletCaption();

// The note above the composition grid on the page "Сырьё": where a paper's RCT and SCT are
// entered.
QString PaperValuesNote();

// Column titles of the results list, in column order.
const QStringList &ResultColumnTitles();

// Display names of the interface languages, in the order of LanguageCodes().
const QStringList &LanguageDisplayNames();

// The currency signs of the currency menu, in menu order.
const QStringList &CurrencySigns();
