// What the browsers ask of the layers above them: the record editors, the
// id-selection window, the history browser, the register browsers and the
// grid tools. The browsers declare the interfaces and keep the registration
// points; the layers that implement them register themselves at start-up,
// so nothing here includes them. An empty registration point means the
// feature is not there yet, and the browsers hide or refuse it honestly.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;
class TDataSet;
class TDataGridBase;
class TDBTreeList;
class TMetaTable;
struct TBrowserInfo;

// A record editor a browser opens for adding (mode 0) or editing (mode 1) a
// row of its data set.
class IEditForm {
public:
    virtual ~IEditForm();
    // The form as a window, for the browser's events.
    virtual QWidget* Form() = 0;
    virtual void SetFormID(int formId) = 0;
    virtual void SetMetaTable(TMetaTable* table) = 0;
    // Loads the row to add or edit; parentId is null when there is none.
    virtual void PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int linkValue,
                             const QString& linkField, const QVariant& parentId) = 0;
    // Shows the form modally; 1 OK, 2 Cancel.
    virtual int ShowModal() = 0;
    // True for forms that are freed and made anew on every use.
    virtual bool RecreatedOnEveryUse() const { return false; }
    // A read-only form only shows the row; adding is never read-only.
    virtual void SetReadOnly(bool) {}
    // Asked for every row the form moves to whether that row may be edited;
    // setting it lets the form walk the browser's rows.
    virtual void SetCanEditRow(std::function<bool(QWidget* form)>) {}
    // Moves the browser's focus, and with it its data set, to the next or
    // previous row in the order its grid shows them (false when there is
    // none); set with SetCanEditRow, so that the form walks the rows as the
    // user sees them.
    virtual void SetStepRow(std::function<bool(bool forward)>) {}
    // The next added row starts as a copy of the current one.
    virtual void SetCopy(bool) {}
};
using TCanEditRow = std::function<bool(QWidget* form)>;
using TStepRow = std::function<bool(bool forward)>;

// Edit form classes by class name ("TFormDvizhenieDenegEdit"), chosen by a
// table's ClassName or by a form row of _Forms.
using TEditFormFactory = std::function<std::unique_ptr<IEditForm>()>;
void RegisterEditFormClass(const QString& className, TEditFormFactory factory);
void UnregisterEditFormClass(const QString& className);
// The factory of a registered class (names compare ignoring case); empty
// when none is registered.
TEditFormFactory FindEditFormClass(const QString& className);

// Builds a generated edit form over a table and a data set.
class IEditFormGenerator {
public:
    virtual ~IEditFormGenerator();
    // The next form is read-only (viewing a row).
    virtual void SetReadOnly(bool readOnly) = 0;
    // The form for the data set's current row (mode 1) or a new one (mode 0,
    // a copy of the current row when copy is set); none when there is
    // nothing to show.
    virtual std::unique_ptr<IEditForm> BuildForm(int mode, const QVariant& parentId,
                                                 int databaseIndex, bool copy, int linkValue,
                                                 const QString& linkField) = 0;
};
using TEditFormGeneratorFactory =
    std::function<std::unique_ptr<IEditFormGenerator>(TMetaTable& table, TDataSet& dataSet)>;
void SetEditFormGeneratorFactory(TEditFormGeneratorFactory factory);
const TEditFormGeneratorFactory& EditFormGeneratorFactory();

// The id-selection window over a table: true on OK, with the chosen id, or a
// null value when the user asked for an empty value.
using TSelectIdLink = std::function<bool(QWidget* owner, const TMetaTable& table,
                                         const QString& title, QVariant& chosenId)>;
void SetSelectIdLink(TSelectIdLink select);
const TSelectIdLink& SelectIdLink();

// Opens the history of a row modally: the local name of the dictionary and
// the link to the row.
using THistoryEntry = std::function<void(QWidget* owner, const QString& localName,
                                         std::unique_ptr<TBrowserInfo> info)>;
void SetHistoryEntry(THistoryEntry entry);
const THistoryEntry& HistoryEntry();

// The grid tools a browser's toolbar offers, for its tree list or grid.
struct TGridTools {
    std::function<void(TDataGridBase& grid)> ExportToExcel;
    std::function<void(TDataGridBase& grid)> DesignColumns;
    std::function<void(TDataGridBase& grid, const QString& title)> Print;
    std::function<void(QWidget& window)> DesignPanels;
};
TGridTools& GridTools();

// The report catalogue's entry point for a journal's print menu: runs the
// report (or, for a report group, the reports the user picks from it) from
// the journal window for the rows of the keys, one after another in one job.
struct TReportHooks {
    std::function<void(QWidget& journal, int id, bool group, const QList<int>& rows)> RunReport;
};
TReportHooks& ReportHooks();

// What a register browser (a journal window) offers the code that opens,
// embeds and saves browsers.
class IRegisterBrowser {
public:
    virtual ~IRegisterBrowser();
    virtual QWidget* Window() = 0;
    virtual void SetEmbedded(bool embedded) = 0;
    // The register's main table works on the rows linked to the value.
    virtual void SetMasterLink(const QString& linkField, const QVariant& value) = 0;
    virtual void SaveMasterLink(const QString& linkField, const QVariant& value, bool flag) = 0;
    // The key of the journal's own settings.
    virtual QString SettingsKey() const = 0;
    virtual void SaveSettings() = 0;
    virtual void LoadSettings() = 0;
};
