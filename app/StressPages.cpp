/*
 * Builds the tabbed input pages of the main window from the design table. BuildPages walks the
 * page numbers and hands each visible design control of a page, in table order, to a TPageForm. It
 * then adds that page's grid or note and wraps the finished content in a frameless scroll area for
 * its tab; the spread and stack pages follow last. TPageForm fills one grid of five columns plus a
 * side column for radio groups, advancing a running row counter. It holds pending state (factor
 * labels, buttons, the open frame, the lead group, the awaited deviation box) that later calls
 * place or clear, so Finish must come last.
 */
#include "StressPages.h"

#include "StressControls.h"
#include "StressDesign.h"
#include "StressSeries.h"
#include "StressStackPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Widths of the text boxes, in average character widths.
constexpr int ValueChars = 12;
constexpr int DeviationChars = 8;
constexpr int WideChars = 40;
// Captions longer than this wrap onto a second line.
constexpr int WrapChars = 48;

// Grid columns of a page; Columns is their count (5) and serves as the span of every full-width
// row.
enum Column { CaptionColumn, ValueColumn, DeviationCaptionColumn, DeviationColumn, ExtraColumn, Columns };

// Lays out one page. FRow is the next free grid row. FMain and FSideFocus collect focusable
// widgets in the order they are placed, and Finish turns that order into the tab order.
class TPageForm
{
public:
    // The content widget is named after the page's design entry, so page is 1-based and must lie
    // within DesignPages(). The input grid takes the spare width (stretch 1) to the left of the
    // side column.
    TPageForm(TControls &controls, int page) : FControls(controls), FPage(page)
    {
        FContent = new QWidget;
        FContent->setObjectName(DesignPages().at(page - 1).Name + u"Content"_s);
        auto *outer = new QHBoxLayout(FContent);
        outer->setContentsMargins(14, 12, 14, 12);
        outer->setSpacing(28);
        FGrid = new QGridLayout;
        FGrid->setHorizontalSpacing(10);
        FGrid->setVerticalSpacing(6);
        // The radio groups beside the inputs stand side by side, so a low screen shows them whole.
        FSide = new QHBoxLayout;
        FSide->setSpacing(12);
        FSide->setAlignment(Qt::AlignTop);
        outer->addLayout(FGrid, 1);
        outer->addLayout(FSide, 0);
        FOuter = outer;
    }

    // Any control other than a factor label first places the factors collected so far, so a run of
    // consecutive factor labels becomes one table just before the next control. Buttons are only
    // collected here; AddGrid or Finish places them.
    void Add(const TDesignControl &c)
    {
        if (c.Kind != TDesignKind::FactorLabel)
            addFactors();
        switch (c.Kind) {
        case TDesignKind::Edit:
            addEdit(c);
            break;
        case TDesignKind::RadioGroup:
            addRadioGroup(c);
            break;
        case TDesignKind::CheckBox:
            addCheckBox(c);
            break;
        case TDesignKind::FactorLabel:
            FFactors << c;
            break;
        case TDesignKind::Button:
            FButtons << CreateButton(FControls, c, FContent);
            break;
        }
        // Only consecutive framed edits can share a frame: any other control closes the open one,
        // so a later framed edit of the same group starts a new box.
        if (c.Kind != TDesignKind::Edit || c.GroupStyle != TDesignGroupStyle::Frame)
            FFrame = nullptr;
    }

    // A data grid below the inputs, with the page's buttons beside it; it takes the free room.
    // Tab leaves the grid (Ctrl+Tab moves from cell to cell).
    void AddGrid(const QString &name, const QString &accessibleName)
    {
        // Factors collected so far go above the grid. Buttons collected so far stand in a column
        // to its right; without any, later buttons wait for Finish's row below.
        addFactors();
        auto *grid = new QTableView(FContent);
        grid->setObjectName(name);
        grid->setAccessibleName(accessibleName);
        // Room for four data rows plus the title row.
        grid->setMinimumHeight(charsHeight(4));
        grid->setTabKeyNavigation(false);
        grid->horizontalHeader()->setStretchLastSection(true);
        FControls.Grids.insert(name, grid);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(grid, 1);
        FMain << grid;
        if (!FButtons.isEmpty())
            row->addLayout(takeButtons(new QVBoxLayout));
        FGrid->addLayout(row, FRow, CaptionColumn, 1, Columns);
        // The grid's row gets the stretch and so the page's spare height; FHasGrid then stops
        // Finish from adding a stretch row of its own.
        FGrid->setRowStretch(FRow++, 1);
        FHasGrid = true;
    }

    // A line of explanation across the page.
    void AddNote(const QString &name, const QString &text)
    {
        auto *note = new QLabel(text, FContent);
        note->setObjectName(name);
        note->setWordWrap(true);
        FGrid->addWidget(note, FRow++, CaptionColumn, 1, Columns);
    }

    // The pallet size, which has no slot of its own: two boxes under one caption.
    void AddPalletRow()
    {
        auto *caption = new QLabel(PalletCaption(), FContent);
        caption->setObjectName(u"PalletLabel"_s);
        QLineEdit *length = CreateTextBox(FControls, u"PalletLEdit"_s, QString(), FContent);
        QLineEdit *width = CreateTextBox(FControls, u"PalletBEdit"_s, QString(), FContent);
        // The caption is the buddy of the length box only, so the width box gets the caption as
        // its accessible name instead.
        caption->setBuddy(length);
        width->setAccessibleName(PalletCaption());
        for (QLineEdit *box : {length, width})
            box->setFixedWidth(charsWidth(ValueChars));
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(length);
        auto *times = new QLabel(u"×"_s, FContent);
        row->addWidget(times);
        row->addWidget(width);
        AddInputHint(FControls, length, row);
        AddInputHint(FControls, width, row);
        row->addStretch(1);
        FGrid->addWidget(caption, FRow, CaptionColumn);
        // The boxes span from the value column to the right edge, past the deviation columns.
        FGrid->addLayout(row, FRow++, ValueColumn, 1, Columns - ValueColumn);
        // Both boxes join the tab order, length first.
        FMain << length << width;
    }

    QWidget *Finish()
    {
        addFactors();
        addButtonRow();
        // Without a grid, an empty stretch row and a stretch in the outer row hold the content at
        // the top left instead of spreading its rows apart.
        if (!FHasGrid) {
            FGrid->setRowStretch(FRow, 1);
            FOuter->addStretch(1);
        }
        // Reading order: the main column, then the column beside it.
        QList<QWidget *> order = FMain + FSideFocus;
        // Each widget is linked to the next, so n focusable widgets get n−1 links; an empty or
        // one-widget list gets none.
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
        return FContent;
    }

private:
    // Example: with an average character width of 7 pixels, ValueChars gives 7 × 12 + 12 = 96
    // pixels.
    int charsWidth(int chars) const { return FContent->fontMetrics().averageCharWidth() * chars + 12; }
    // The height of a grid with a title row and this many rows.
    int charsHeight(int rows) const { return (FContent->fontMetrics().height() + 8) * (rows + 1) + 4; }

    // Only named labels are registered in FControls.Labels. A caption longer than WrapChars wraps
    // and keeps a minimum width of 40 characters, so it does not shrink into a narrow tall column.
    QLabel *captionLabel(const QString &text, const QString &name = QString())
    {
        auto *label = new QLabel(text, FContent);
        if (!name.isEmpty()) {
            label->setObjectName(name);
            FControls.Labels.insert(name, label);
        }
        if (text.size() > WrapChars) {
            label->setWordWrap(true);
            label->setMinimumWidth(charsWidth(WrapChars - 8));
        }
        return label;
    }

    void addEdit(const TDesignControl &c)
    {
        QLineEdit *box = CreateTextBox(FControls, c.Name, c.DesignText, FContent);
        if (!c.Hint.isEmpty())
            box->setToolTip(c.Hint);

        // The edit named as Deviation by the previous ordinary edit goes into the deviation
        // columns of that edit's row (FLastRow) instead of a row of its own. Every other edit
        // overwrites FDeviationOf, so the deviation box must be the very next edit in the table.
        if (FDeviationOf == c.Name) {
            // the "СКО" box of the input on this row
            QLabel *label = captionLabel(c.Caption, c.LabelName);
            label->setBuddy(box);
            box->setFixedWidth(charsWidth(DeviationChars));
            FGrid->addWidget(label, FLastRow, DeviationCaptionColumn, Qt::AlignRight);
            auto *cell = new QHBoxLayout;
            cell->setSpacing(4);
            cell->addWidget(box);
            AddInputHint(FControls, box, cell);
            cell->addStretch(1);
            FGrid->addLayout(cell, FLastRow, DeviationColumn);
            FMain << box;
            FDeviationOf.clear();
            return;
        }
        FDeviationOf = c.Deviation;

        // Framed edits of one group share a group box on a row of its own, reading left to right.
        // FLastRow moves to that row only when the box is created.
        if (c.GroupStyle == TDesignGroupStyle::Frame) {
            if (!FFrame || FFrame->title() != c.Group) {
                FFrame = new QGroupBox(c.Group, FContent);
                FFrameRow = new QHBoxLayout(FFrame);
                FFrameRow->setSpacing(8);
                FFrameRow->addStretch(1);
                FLastRow = FRow;
                FGrid->addWidget(FFrame, FRow++, CaptionColumn, 1, Columns);
            }
            QLabel *label = captionLabel(c.Caption, c.LabelName);
            label->setBuddy(box);
            box->setFixedWidth(charsWidth(ValueChars));
            // Inserting at count() − 1 keeps the stretch added at creation in last place, after
            // every caption, box, hint and gap.
            FFrameRow->insertWidget(FFrameRow->count() - 1, label);
            FFrameRow->insertWidget(FFrameRow->count() - 1, box);
            AddInputHint(FControls, box, FFrameRow);
            FFrameRow->insertSpacing(FFrameRow->count() - 1, 12);
            FMain << box;
            return;
        }

        // Above puts the group caption on a full-width row of its own; TwoLine instead prefixes it
        // to the caption on a second line.
        if (c.GroupStyle == TDesignGroupStyle::Above) {
            auto *above = new QLabel(c.Group, FContent);
            FGrid->addWidget(above, FRow++, CaptionColumn, 1, Columns);
        }
        const QString caption = c.GroupStyle == TDesignGroupStyle::TwoLine ? c.Group + u'\n' + c.Caption : c.Caption;
        QLabel *label = captionLabel(caption, c.LabelName);
        label->setBuddy(box);
        // Edit33 gets a box 40 characters wide; every other edit gets 12.
        box->setFixedWidth(charsWidth(c.Name == u"Edit33" ? WideChars : ValueChars));

        auto *value = new QHBoxLayout;
        value->setSpacing(2);
        value->addWidget(box);
        QWidget *last = box;
        // When the design names an up-down control, it is registered under that name and placed
        // after the box, and it is passed as the last widget to AddInputHint.
        if (!c.UpDown.isEmpty()) {
            auto *upDown = new TUpDown(c.UpDown, box, c.UpDownMin, c.UpDownMax, FContent);
            upDown->setAccessibleName(c.Caption);
            FControls.UpDowns.insert(c.UpDown, upDown);
            value->addWidget(upDown);
            last = upDown;
        }
        AddInputHint(FControls, box, value, last);
        value->addStretch(1);
        // Recorded for a following deviation box or same-row check box.
        FLastRow = FRow;
        FGrid->addWidget(label, FRow, CaptionColumn);
        FGrid->addLayout(value, FRow++, ValueColumn);
        FMain << box;
    }

    void addRadioGroup(const TDesignControl &c)
    {
        TRadioGroup *group = CreateRadioGroup(FControls, c, FContent);
        QList<QWidget *> items;
        for (int i = 0; i < group->Count(); ++i)
            items << group->Item(i);
        // A group in design column 1 goes to the side column, and its buttons are reached after
        // the whole main column. Any other column puts the group across a grid row, left-aligned.
        if (c.Column == 1) {
            FSide->addWidget(group, 0, Qt::AlignTop);
            FSideFocus << items;
        } else {
            FGrid->addWidget(group, FRow++, CaptionColumn, 1, Columns, Qt::AlignLeft);
            FMain << items;
        }
    }

    void addCheckBox(const TDesignControl &c)
    {
        QCheckBox *box = CreateCheckBox(FControls, c, FContent);
        FMain << box;
        // A same-row check box takes the extra column of the last recorded row and no row of its
        // own.
        if (c.SameRow) {
            FGrid->addWidget(box, FLastRow, ExtraColumn);
            return;
        }
        // Lead check boxes of one group share a row captioned with the group. FLeadGroup is
        // cleared only by an ordinary check box, so a later Lead box of the same group joins the
        // existing row even after other controls.
        if (c.GroupStyle == TDesignGroupStyle::Lead) {
            if (FLeadGroup != c.Group) {
                FLeadGroup = c.Group;
                FGrid->addWidget(new QLabel(c.Group, FContent), FRow, CaptionColumn);
                FLeadRow = new QHBoxLayout;
                FLeadRow->setSpacing(18);
                FLeadRow->addStretch(1);
                FGrid->addLayout(FLeadRow, FRow++, ValueColumn, 1, Columns - ValueColumn);
            }
            FLeadRow->insertWidget(FLeadRow->count() - 1, box);
            return;
        }
        FLeadGroup.clear();
        FLastRow = FRow;
        FGrid->addWidget(box, FRow++, CaptionColumn, 1, Columns);
    }

    // The factor values of the page, in two columns of caption and value (the first half of
    // them on the left), so that a long list stays low.
    void addFactors()
    {
        if (FFactors.isEmpty())
            return;
        auto *table = new QGridLayout;
        table->setHorizontalSpacing(10);
        table->setVerticalSpacing(6);
        // Example: five factors give half = 3. Factors 0–2 fill rows 0–2 of columns 0–1, and
        // factors 3–4 fill rows 0–1 of columns 3–4. Column 2 is a 28-pixel gap and column 5 takes
        // the stretch.
        const qsizetype half = (FFactors.size() + 1) / 2;
        for (qsizetype i = 0; i < FFactors.size(); ++i) {
            const TDesignControl &c = FFactors.at(i);
            auto *caption = new QLabel(c.Caption, FContent);
            auto *value = new QLabel(c.DesignText, FContent);
            // Each value label carries the factor's name and is registered in Labels, so it can be
            // found by that name to receive its value.
            value->setObjectName(c.Name);
            value->setAccessibleName(c.Caption);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value->setMinimumWidth(charsWidth(ValueChars));
            // The program writes the factor values; a language switch must leave them standing.
            value->setProperty("corvaneRuntimeText", true);
            FControls.Labels.insert(c.Name, value);
            const int row = int(i % half), column = int(i / half) * 3;
            table->addWidget(caption, row, column);
            table->addWidget(value, row, column + 1);
        }
        table->setColumnMinimumWidth(2, 28);
        table->setColumnStretch(5, 1);
        FGrid->addLayout(table, FRow++, CaptionColumn, 1, Columns);
        FFactors.clear();
    }

    void addButtonRow()
    {
        if (!FButtons.isEmpty())
            FGrid->addLayout(takeButtons(new QHBoxLayout), FRow++, CaptionColumn, 1, Columns);
    }

    // The page's buttons so far, in a row or a column of their own.
    QBoxLayout *takeButtons(QBoxLayout *line)
    {
        // Each button joins the tab order when it is taken, so buttons beside a grid come after
        // the grid, which was added to FMain first.
        line->setSpacing(6);
        for (QPushButton *button : std::as_const(FButtons)) {
            button->setMinimumWidth(charsWidth(12));
            line->addWidget(button);
            FMain << button;
        }
        line->addStretch(1);
        FButtons.clear();
        return line;
    }

    TControls &FControls;
    int FPage;
    QWidget *FContent;
    QHBoxLayout *FOuter;
    QGridLayout *FGrid;
    QHBoxLayout *FSide;
    int FRow = 0;
    int FLastRow = 0;
    QString FDeviationOf;
    QGroupBox *FFrame = nullptr;
    QHBoxLayout *FFrameRow = nullptr;
    QString FLeadGroup;
    QHBoxLayout *FLeadRow = nullptr;
    QList<QPushButton *> FButtons;
    QList<TDesignControl> FFactors;
    QList<QWidget *> FMain, FSideFocus;
    bool FHasGrid = false;
};

// The page control gives way to the footer: a page whose texts wrap must not claim, as the
// least it takes, the height it would like at the window's width.
class TPageControl : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    bool hasHeightForWidth() const override { return false; }
};

// The scroll area sizes the content to its width and scrolls only when the content's minimum size
// exceeds the room. The area takes the page's design name and the content that name plus
// "Content".
QWidget *scrolling(QWidget *content, const QString &name)
{
    auto *area = new QScrollArea;
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

} // namespace

QTabWidget *BuildPages(TControls &controls, QWidget *parent)
{
    auto *pages = new TPageControl(parent);
    pages->setObjectName(u"PageControl1"_s);
    pages->setUsesScrollButtons(true);
    pages->setDocumentMode(false);

    // Pages are numbered from 1, matching TDesignControl::Page and the index page − 1 into
    // DesignPages().
    for (int page = 1; page <= DesignPages().size(); ++page) {
        TPageForm form(controls, page);
        for (const TDesignControl &c : DesignControls())
            if (c.Page == page && !c.Hidden) {
                form.Add(c);
                // The pallet row comes right after Edit34, as it has no design entry of its own.
                if (c.Name == u"Edit34")
                    form.AddPalletRow();
            }
        // Pages 1, 7 and 10 carry a data grid, and page 7 gets its note above it. Every other page
        // ends with a stretch row from Finish.
        switch (page) {
        case 1:
            form.AddGrid(u"DBGrid2"_s, u"Сохранённые ящики"_s);
            break;
        case 7:
            form.AddNote(u"PaperValuesNote"_s, PaperValuesNote());
            form.AddGrid(u"DBGrid1"_s, u"Композиция"_s);
            break;
        case 10:
            form.AddGrid(u"DBGrid3"_s, u"Цены"_s);
            break;
        default:
            break;
        }
        const TDesignPage &design = DesignPages().at(page - 1);
        // Finish runs before wrapping: it places pending factors and buttons and sets the tab
        // order, and the content then belongs to the scroll area.
        QWidget *sheet = scrolling(form.Finish(), design.Name);
        pages->addTab(sheet, design.Caption);
    }
    // After the ten input pages: the spread of the last series, and the stack.
    pages->addTab(new TSeriesSpreadPage(pages), u"Разброс серии"_s);
    pages->addTab(new TStackPage(pages), u"Штабель"_s);
    pages->setCurrentIndex(0);
    return pages;
}
