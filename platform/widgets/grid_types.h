// The column, band and summary descriptions shared by the journal grid and
// the tree list, and the small records their callbacks receive.
#pragma once

#include <QColor>
#include <QString>

#include <Qt>

// How a column shows its field: text, a check box (Boolean fields) or long
// text that may wrap (memo fields).
enum class TColumnKind { Plain, Check, Memo };

// Footer and group totals, numbered as the saved layouts and the footer menu
// number them.
enum TSummaryKind { skNone = 0, skSum = 1, skMin = 2, skMax = 3, skCount = 4, skAverage = 5 };

struct TGridSummary {
    TSummaryKind Kind = skNone;
    // The field totalled; the column's own field when empty.
    QString FieldName;
    // FormatFloat pattern of the total, e.g. ",0.00".
    QString Format;
};

enum class TSortDirection { None, Ascending, Descending };

struct TGridColumn {
    QString Name; // component name, unique within the control
    QString FieldName;
    QString Caption;
    int Width = 100;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool Visible = true;
    TColumnKind Kind = TColumnKind::Plain;
    int Tag = 0;
    int Band = 0;
    // The user may edit the cell in place.
    bool Editable = false;
    TGridSummary Footer;
    // Total shown in the group footers (flat grid).
    TGridSummary GroupFooter;
    TSortDirection Sort = TSortDirection::None;
};

struct TGridBand {
    QString Caption;
    bool Visible = true;
    // A band fixed on the left stays in place while the rest scrolls.
    bool FixedLeft = false;
};

// A row as the callbacks and the walkers see it.
struct TGridRow {
    // Physical row of the data set's store; meaningful for data rows only.
    quint32 Record = 0;
    bool IsGroup = false;
    bool IsGroupFooter = false;
    // Nesting depth: grouping level in the grid, node level in the tree.
    int Level = 0;
    bool Selected = false;
};

// What a cell is painted with; callbacks change it.
struct TCellStyle {
    QColor Background;
    QColor TextColor;
    bool Bold = false;
};

// A footer cell before it is painted; the callback may embolden it or replace
// its text.
struct TFooterCell {
    int Column = -1;
    TSummaryKind Kind = skNone;
    double Value = 0;
    QString Text;
    bool Bold = false;
};

// State (check) images shown at the left of a data row.
enum class TStateImage { None, Unchecked, Checked };
