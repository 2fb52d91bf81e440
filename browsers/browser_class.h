// How browsers are chosen and opened: the arguments a browser is opened with
// (TBrowserInfo), the process-wide registry of browser window classes by the
// local name of the object they show (TClassBrowser), and the open functions
// every window uses to create, embed and show browsers.
//
//   auto* browser = OpenBrowserByName("Account");       // TFormBrowser by default
//   OpenEmbeddedBrowser("Course", nullptr, panel, "Currency_ID");
//   SetBrowserMasterLink(browser, "Currency_ID", 12);
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TFormBrowser;
class TProcedureQuery;
class TDataSet;

// Object kinds of _Objects.ObjectsTypes_id a browser shows.
inline constexpr int bkDictionary = 1;
inline constexpr int bkRegister = 4;
inline constexpr int bkProcedure = 12;

struct TBrowserInfo {
    QString LocalName;
    // A column of the main table that must equal LinkValue; -1: no link filter.
    QString LinkField;
    int LinkValue = -1;
    // The constraining column (_ConstraintByColumn.object_id) and the value
    // of its source column.
    int ConstraintColumnId = -1;
    int ConstraintValue = -1;
    // The rights-constraint set the dictionary uses.
    QString RightName;
    // Appended verbatim to the query text; begins with its own " and ".
    QString ExtraWhere;
    unsigned char ConstraintFlag = 0;
};

// A browser window class: its name and how it is created. Dictionary classes
// create a TFormBrowser (or a descendant); register classes a journal window.
struct TBrowserClass {
    QString ClassName;
    bool IsRegister = false;
    std::function<TFormBrowser*(const QString& localName, std::unique_ptr<TBrowserInfo> info)>
        CreateDictionary;
    std::function<QWidget*(const QString& localName)> CreateRegister;
};

class TClassBrowser {
public:
    // Optional overrides of the default classes; none at start.
    const TBrowserClass* DefaultDictionaryClass = nullptr;
    const TBrowserClass* DefaultRegisterClass = nullptr;

    // Adds the class for the local name (kept in lower case, sorted).
    void Register(const QString& localName, const TBrowserClass* browserClass);
    void Unregister(const QString& localName);
    // The class registered for the trimmed name (any letter case), else the
    // default of the kind: an empty name yields the default too.
    const TBrowserClass* FindBrowserClass(const QString& localName, int kind) const;

private:
    std::vector<std::pair<QString, const TBrowserClass*>> entries_;
};

TClassBrowser& ClassBrowser();

// The dictionary browser's class.
const TBrowserClass& FormBrowserClass();
// The journal window class the register browsers register; none until they do.
void SetFormRegisterBrowserClass(const TBrowserClass* browserClass);
const TBrowserClass* FormRegisterBrowserClass();

const TBrowserClass* FindBrowserClass(const QString& localName, int kind);
// bkRegister for register classes, else bkDictionary (also for none).
int BrowserKind(const TBrowserClass* browserClass);

// A browser of the class (found by name when none is given); nullptr when
// the class can make none.
QWidget* OpenBrowserByName(const QString& localName, const TBrowserClass* browserClass = nullptr);
// A dictionary browser opened with the database of that index made current
// for the time of opening; a link field gives the browser a link to value 0.
TFormBrowser* OpenDictionaryBrowser(const TBrowserClass* browserClass, const QString& linkField,
                                    const QString& localName, int databaseIndex);
// Sets the link, refreshes and shows the browser modally; the modal result.
int ShowBrowserModal(TFormBrowser* browser, const QString& linkField, int linkValue);
// A browser docked into the parent control without its toolbars, linked to
// no master row yet; nullptr when none can be made.
QWidget* OpenEmbeddedBrowser(const QString& localName, const TBrowserClass* browserClass,
                             QWidget* parentControl, const QString& linkField);
// The browser's main table works on the rows whose link field holds the
// value (0 for null), and the rows are read again.
void SetBrowserMasterLink(QWidget* browser, const QString& linkField, const QVariant& value);
// Writes the browser's working copy back for the master row.
void SaveBrowserMasterLink(QWidget* browser, const QString& linkField, const QVariant& value,
                           bool flag);
// The parameters of a stored procedure asked of the user before it runs: 1
// when it has no input parameters.
int EditProcedureParameters(TProcedureQuery& procedureQuery, const QString& editFormClass,
                            TDataSet* dataSet);
