/* The framework's own tables: metadata describing every table, column, link,
   selector and journal, plus users, rights, menus, notes and reports.
   Jet SQL; statements are separated by lines holding only GO.
   Yes/No columns hold -1 / 0; Del is 0 for live rows. */
CREATE TABLE [_ObjectsTypes] (
    [id] LONG NOT NULL PRIMARY KEY,
    [LocalName] TEXT(255)
)
GO
CREATE TABLE [_Configuration] (
    [id] COUNTER PRIMARY KEY,
    [Name] TEXT(255),
    [TypeConf] LONG
)
GO
CREATE TABLE [_objects] (
    [id] COUNTER PRIMARY KEY,
    [Parent_ID] LONG,
    [Name] TEXT(255),
    [LocalName] TEXT(255),
    [Description] MEMO,
    [DefaultLevel] LONG DEFAULT 0,
    [IsUser] BIT,
    [Category_ID] LONG,
    [Category] TEXT(255),
    [ObjectsTypes_id] LONG,
    [Configuration_ID] LONG,
    [Del] LONG DEFAULT 0,
    [Creator] LONG,
    [Editor] LONG,
    [DateCreate] DATETIME,
    [DateEdit] DATETIME
)
GO
CREATE INDEX [IX_objects_Parent] ON [_objects] ([Parent_ID])
GO
CREATE TABLE [_tables] (
    [object_id] LONG NOT NULL PRIMARY KEY,
    [IsTree] BIT,
    [HaveHistory] BIT,
    [LineInfo] TEXT(255),
    [SelectOnlyChild] BIT,
    [IdFieldName] TEXT(64),
    [ParentIdFieldName] TEXT(64),
    [NeedPrepare] BIT,
    [PrepareSQL] MEMO,
    [UseDel] BIT DEFAULT -1,
    [ClassName] TEXT(100),
    [MigrationStyle] LONG
)
GO
CREATE TABLE [_ColumnsTypes] (
    [id] LONG NOT NULL PRIMARY KEY,
    [Name] TEXT(100)
)
GO
CREATE TABLE [_columns] (
    [object_id] LONG NOT NULL PRIMARY KEY,
    [IsInner] BIT,
    [IsCustom] BIT,
    [Required] BIT,
    [JoinSQL] MEMO,
    [WhereSQL] MEMO,
    [AliasForLinkTable] TEXT(64),
    [ConstraintByColumn] LONG,
    [IsSelector] BIT,
    [MinValue] TEXT(50),
    [MaxValue] TEXT(50),
    [DisplayFormat] TEXT(50),
    [AllowChange] BIT,
    [IsLink] BIT,
    [IsCalc] BIT,
    [CalcSQL] MEMO,
    [Link_Table_ID] LONG,
    [Selector_ID] LONG,
    [LineRight_id] LONG,
    [Length] LONG,
    [ColumnsTypes_ID] LONG,
    [Visible] BIT,
    [Ord] LONG,
    [DisplayLabel] TEXT(255),
    [VisibleInGrid] BIT DEFAULT -1,
    [Status] BYTE
)
GO
CREATE TABLE [_ColumnAutoGenerate] (
    [id] COUNTER PRIMARY KEY,
    [object_id] LONG,
    [GenerateSQL] MEMO
)
GO
CREATE TABLE [_SelectorsTables] (
    [id] COUNTER PRIMARY KEY,
    [Selector_id] LONG,
    [Table_id] LONG
)
GO
CREATE TABLE [_Registers] (
    [object_id] LONG NOT NULL PRIMARY KEY
)
GO
CREATE TABLE [_RegistersTables] (
    [id] COUNTER PRIMARY KEY,
    [Register_id] LONG,
    [Table_id] LONG,
    [Parent_id] LONG,
    [Link_Column_ID] LONG
)
GO
CREATE TABLE [_RegistersColumns] (
    [ID] COUNTER PRIMARY KEY,
    [RegisterTable_ID] LONG,
    [Column_ID] LONG,
    [Visible] BIT,
    [Ord] LONG,
    [VisibleInGrid] BIT DEFAULT -1,
    [Status] BYTE,
    [DisplayLabel] TEXT(255),
    [Del] LONG DEFAULT 0
)
GO
CREATE TABLE [_RegistersColumnsUserSettings] (
    [id] COUNTER PRIMARY KEY,
    [RegisterColumn_ID] LONG,
    [User_ID] LONG,
    [Visible] BIT
)
GO
CREATE TABLE [_users] (
    [id] COUNTER PRIMARY KEY,
    [Login] TEXT(50),
    [Staff_ID] LONG,
    [IsAdmin] BIT,
    [Del] LONG DEFAULT 0
)
GO
CREATE TABLE [_usergroups] (
    [id] COUNTER PRIMARY KEY,
    [Name] TEXT(255),
    [Del] LONG DEFAULT 0
)
GO
CREATE TABLE [_GlobalOptions] (
    [id] COUNTER PRIMARY KEY,
    [Name] TEXT(100),
    [S] TEXT(255),
    [I] LONG
)
GO
CREATE TABLE [_Right_Objects] (
    [id] COUNTER PRIMARY KEY,
    [Object_ID] LONG,
    [User_ID] LONG,
    [Level] LONG,
    [Creator] LONG,
    [DateCreate] DATETIME
)
GO
CREATE TABLE [_FormClasses] (
    [Id] COUNTER PRIMARY KEY,
    [ClassName] TEXT(100),
    [FormType_ID] LONG
)
GO
CREATE TABLE [_Forms] (
    [Id] COUNTER PRIMARY KEY,
    [Object_ID] LONG,
    [FormClass_ID] LONG,
    [IsDefault] BIT
)
GO
CREATE TABLE [_MenuItems] (
    [Object_Id] LONG NOT NULL PRIMARY KEY,
    [Module_ID] LONG,
    [ExecuteObject_ID] LONG,
    [Ord] LONG,
    [isDefaultItem] BIT,
    [BrowserForm_ID] LONG,
    [EditForm_ID] LONG
)
GO
CREATE TABLE [_procedures] (
    [object_id] LONG NOT NULL PRIMARY KEY
)
GO
CREATE TABLE [_Note] (
    [id] COUNTER PRIMARY KEY,
    [type_id] LONG,
    [object_id] LONG,
    [note_text] MEMO,
    [Creator] LONG,
    [Editor] LONG,
    [DateCreate] DATETIME
)
GO
CREATE TABLE [_Reports] (
    [object_id] LONG NOT NULL PRIMARY KEY,
    [body] LONGBINARY,
    [IsUser] BIT
)
GO
CREATE TABLE [_ReportGroups] (
    [id] COUNTER PRIMARY KEY,
    [Object_ID] LONG,
    [Name] TEXT(255),
    [IsUser] BIT,
    [Del] LONG DEFAULT 0
)
GO
CREATE TABLE [_ReportsGroups] (
    [id] COUNTER PRIMARY KEY,
    [Report_ID] LONG,
    [Group_ID] LONG,
    [Creator] LONG,
    [DateCreate] DATETIME,
    [IsUser] BIT,
    [Del] LONG DEFAULT 0
)
GO
