/* The framework's own tables: metadata describing every table, column, link,
   selector and journal, plus users, rights, menus, saved filters, journal
   views, notes, files, images, help, reports, indicators and confirmations.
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
CREATE TABLE [_Right_Object_Line] (
    [id] COUNTER PRIMARY KEY,
    [Object_ID] LONG,
    [User_ID] LONG,
    [Line_ID] LONG,
    [Level] LONG,
    [Creator] LONG,
    [DateCreate] DATETIME
)
GO
CREATE TABLE [_Right_Objects_Filters] (
    [id] COUNTER PRIMARY KEY,
    [Object_ID] LONG,
    [User_ID] LONG,
    [RegisterFilter_ID] LONG,
    [Creator] LONG,
    [DateCreate] DATETIME
)
GO
CREATE TABLE [_RegistersFilters] (
    [ID] COUNTER PRIMARY KEY,
    [Register_id] LONG,
    [Name] TEXT(255),
    [Creator] LONG,
    [IsHidden] BIT,
    [IsDefault] BIT,
    [Del] BIT
)
GO
CREATE INDEX [IX_RegistersFilters_Register] ON [_RegistersFilters] ([Register_id])
GO
CREATE TABLE [_FilterData] (
    [id] COUNTER PRIMARY KEY,
    [RegisterFilter_id] LONG,
    [Field] TEXT(255),
    [Data] MEMO,
    [GroupType] LONG,
    [ToX] BIT,
    [AggType] LONG
)
GO
CREATE INDEX [IX_FilterData_Filter] ON [_FilterData] ([RegisterFilter_id])
GO
CREATE TABLE [_RegisterView] (
    [id] COUNTER PRIMARY KEY,
    [Register_ID] LONG,
    [User_ID] LONG,
    [Name] TEXT(255),
    [KeyName] TEXT(255),
    [Del] BIT,
    [DefaultView] BIT,
    [Data] LONGBINARY
)
GO
CREATE TABLE [_UserView] (
    [id] COUNTER PRIMARY KEY,
    [User_ID] LONG,
    [RegisterView_ID] LONG,
    [Del] BIT
)
GO
CREATE TABLE [_Images] (
    [id] COUNTER PRIMARY KEY,
    [table_id] LONG,
    [line_id] LONG,
    [Img] LONGBINARY,
    [Description] TEXT(255),
    [Extension] TEXT(10),
    [Creator] LONG,
    [Editor] LONG,
    [DateCreate] DATETIME,
    [DateEdit] DATETIME,
    [del] BIT
)
GO
CREATE INDEX [IX_Images_Line] ON [_Images] ([table_id], [line_id])
GO
CREATE TABLE [_Files] (
    [id] COUNTER PRIMARY KEY,
    [table_id] LONG,
    [line_id] LONG,
    [FileName] TEXT(255),
    [Description] TEXT(255),
    [Creator] LONG,
    [Editor] LONG,
    [DateCreate] DATETIME,
    [DateEdit] DATETIME,
    [Del] BIT
)
GO
CREATE INDEX [IX_Files_Line] ON [_Files] ([table_id], [line_id])
GO
CREATE TABLE [_HelpDesk] (
    [Id] COUNTER PRIMARY KEY,
    [KeyPath] MEMO,
    [Help] MEMO,
    [HelpRich] MEMO,
    [OrderNum] LONG,
    [Del] BIT
)
GO
CREATE TABLE [_LegendColors] (
    [id] COUNTER PRIMARY KEY,
    [object_id] LONG,
    [name] TEXT(100),
    [color] LONG,
    [description] TEXT(255),
    [order] LONG,
    [del] BIT
)
GO
CREATE TABLE [_ConstraintByColumn] (
    [id] COUNTER PRIMARY KEY,
    [object_id] LONG,
    [Source_column_id] LONG,
    [column_id] LONG
)
GO
CREATE TABLE [_Indicators] (
    [id] COUNTER PRIMARY KEY,
    [Name] TEXT(255),
    [LocalName] TEXT(255),
    [Category] TEXT(255),
    [Expression] MEMO,
    [MaxValue] TEXT(50),
    [MinValue] TEXT(50),
    [IsCalc] BIT,
    [User_ID] LONG
)
GO
CREATE TABLE [_IndicatorUsers] (
    [id] COUNTER PRIMARY KEY,
    [Indicator_ID] LONG,
    [User_ID] LONG
)
GO
CREATE TABLE [_IndicatorsHidden] (
    [id] COUNTER PRIMARY KEY,
    [Indicator_ID] LONG,
    [User_ID] LONG
)
GO
CREATE TABLE [_ConfirmStatuses] (
    [id] COUNTER PRIMARY KEY,
    [Name] TEXT(100),
    [Del] BIT
)
GO
CREATE TABLE [_ConfirmLevels] (
    [id] COUNTER PRIMARY KEY,
    [Table_id] LONG,
    [Name] TEXT(255),
    [Ord] LONG,
    [Del] BIT
)
GO
CREATE TABLE [_ConfirmLevelStatuses] (
    [id] COUNTER PRIMARY KEY,
    [ConfirmLevel_ID] LONG,
    [ConfirmStatus_ID] LONG
)
GO
CREATE TABLE [_ConfirmLevelUsers] (
    [id] COUNTER PRIMARY KEY,
    [ConfirmLevel_ID] LONG,
    [User_ID] LONG
)
GO
CREATE TABLE [_Confirms] (
    [id] COUNTER PRIMARY KEY,
    [Table_id] LONG,
    [Line_id] LONG,
    [user_id] LONG,
    [ConfirmStatus_ID] LONG,
    [Comment] MEMO,
    [DateCreate] DATETIME
)
GO
CREATE INDEX [IX_Confirms_Line] ON [_Confirms] ([Table_id], [Line_id])
