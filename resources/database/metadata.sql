/* The metadata of a new budget database: the tables, columns and links the
   journals and dictionaries are built from, and the journals themselves
   (registers, their tables joined through link columns and the settings of
   their columns). Runs after the framework and budget tables exist.
   Jet SQL; statements are separated by lines holding only GO. Yes/No
   columns hold -1 / 0. Object types: 1 table, 2 column, 4 journal. */
/* History copies of the tables whose rows keep their earlier versions: one
   row has many versions, so id is not a key here. */
CREATE TABLE DvizhenieDeneg_History (id LONG, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, [Date] DATETIME, Summa CURRENCY, Currency_ID LONG, TypeOper_ID LONG, GroupBudget_ID LONG, People_ID LONG, AccountFrom LONG, AccountTo LONG, Comment MEMO)
GO
CREATE INDEX DvizhenieDenegHistoryIndex ON DvizhenieDeneg_History (id)
GO
CREATE TABLE Course_History (id LONG, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Currency_ID LONG, [Date] DATETIME, Course DOUBLE)
GO
CREATE INDEX CourseHistoryIndex ON Course_History (id)
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (1, 'Справочник')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (2, 'Колонка')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (4, 'Журнал')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (5, 'Модуль')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (10, 'Пункт меню')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (11, 'Отчёт')
GO
INSERT INTO [_ObjectsTypes] ([id], [LocalName]) VALUES (12, 'Процедура')
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (100, 0, 'DvizhenieDeneg', 'Движение денег', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (100, 0, -1, 'DvizhenieDeneg.Comment', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (101, 0, 'TypeOper', 'Типы операций', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (101, 0, 0, 'TypeOper.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (102, 0, 'GroupBudget', 'Группы бюджета', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (102, -1, 0, 'GroupBudget.Name', 0, 'id', 'Parent_ID', 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (103, 0, 'Account', 'Счета', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (103, 0, 0, 'Account.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (104, 0, 'People', 'Кто/кому', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (104, 0, 0, 'People.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (105, 0, 'Currency', 'Валюта', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (105, 0, 0, 'Currency.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (106, 0, 'Course', 'Курсы валют', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (106, 0, -1, 'Course.Course', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (107, 0, 'Events', 'Заметки', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (107, 0, 0, 'Events.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (108, 0, 'TypeEvent', 'Типы событий', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (108, 0, 0, 'TypeEvent.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (109, 0, '_Objects', 'Обьекты Системы', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (109, 0, 0, '_Objects.LocalName', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (110, 0, '_ReportGroups', 'Пакеты отчётов', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (110, 0, 0, '_ReportGroups.Name', 0, 'id', NULL, 0, -1)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (111, 0, '_ObjectsTypes', 'Типы объектов', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (111, 0, 0, '_ObjectsTypes.LocalName', 0, 'id', NULL, 0, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (112, 0, '_Configuration', 'Конфигурации', 2, 0, 1, 0)
GO
INSERT INTO [_tables] ([object_id], [IsTree], [HaveHistory], [LineInfo], [SelectOnlyChild], [IdFieldName], [ParentIdFieldName], [NeedPrepare], [UseDel]) VALUES (112, 0, 0, '_Configuration.Name & IIF(_Configuration.TypeConf = 1, '' (DBF)'', IIF(_Configuration.TypeConf = 2, '' (SQL)'', ''''))', 0, 'id', NULL, 0, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10001, 100, 'Date', 'Дата', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10002, 100, 'Summa', 'Сумма', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10003, 100, 'Currency_ID', 'Валюта', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10004, 100, 'TypeOper_ID', 'Тип операции', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10005, 100, 'GroupBudget_ID', 'Группы бюджета', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10006, 100, 'People_ID', 'Кто/кому', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10007, 100, 'AccountFrom', 'Счет-Откуда', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10008, 100, 'AccountTo', 'Счет-Куда', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10009, 100, 'Comment', 'Комментарий', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10010, 100, 'SummaCalc', 'Сумма', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10011, 100, 'SummaPeresch', 'Сумма в пересчёте', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10101, 101, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10102, 101, 'PlusMinus', 'ПлюсМинус', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10103, 101, 'GroupBudget_ID', 'Группа бюджета', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10201, 102, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10202, 102, 'Ord', 'Сортировка', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10301, 103, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10401, 104, 'Name', 'ФИО', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10501, 105, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10502, 105, 'cb_id', 'Код ЦБ', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10601, 106, 'Currency_ID', 'Валюта', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10602, 106, 'Date', 'Дата', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10603, 106, 'Course', 'Курс', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10701, 107, 'Date', 'Дата', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10702, 107, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10703, 107, 'Note', 'Описание', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10704, 107, 'TypeEvent_ID', 'Тип события', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10801, 108, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10901, 109, 'LocalName', 'Название', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10902, 109, 'Name', 'Имя', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10903, 109, 'Description', 'Описание', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10904, 109, 'ObjectsTypes_id', 'Тип объекта', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10905, 109, 'Configuration_ID', 'Конфигурация', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10906, 109, 'Category', 'Категория', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (10907, 109, 'DefaultLevel', 'Доступ по умолчанию', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (11001, 110, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (11002, 110, 'Object_ID', 'Объект', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (11101, 111, 'LocalName', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (11201, 112, 'Name', 'Наименование', 0, 0, 2, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (11202, 112, 'TypeConf', 'Тип', 0, 0, 2, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10001, 0, 0, 0, 0, -1, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [DisplayFormat], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10002, 0, 0, 0, 0, -1, ',0.00', -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10003, -1, 0, 0, 0, -1, 105, 0, 0, -1, 3, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10004, -1, 0, 0, 0, -1, 101, 0, 0, -1, 4, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10005, -1, 0, 0, 0, -1, 102, 0, 0, -1, 5, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10006, -1, 0, 0, 0, 0, 104, 0, 0, -1, 6, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10007, -1, 0, 0, 0, 0, 103, 0, 0, -1, 7, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10008, -1, 0, 0, 0, 0, 103, 0, 0, -1, 8, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10009, 0, 0, 0, 0, 0, 1000, -1, 9, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [CalcSQL], [DisplayFormat], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10010, 0, -1, 0, 0, 0, 'DvizhenieDeneg.Summa * (SELECT IIF(T.PlusMinus = 0, 1, T.PlusMinus) FROM TypeOper AS T WHERE T.id = DvizhenieDeneg.TypeOper_ID)', ',0.00', -1, 10, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [CalcSQL], [DisplayFormat], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10011, 0, -1, 0, 0, 0, 'DvizhenieDeneg.Summa * NZ((SELECT TOP 1 C1.Course FROM Course AS C1 WHERE C1.Del = 0 AND C1.Currency_ID = DvizhenieDeneg.Currency_ID AND C1.[Date] <= NOW ORDER BY C1.[Date] DESC), 1) * (SELECT IIF(T.PlusMinus = 0, 1, T.PlusMinus) FROM TypeOper AS T WHERE T.id = DvizhenieDeneg.TypeOper_ID)', ',0.00', -1, 11, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10101, 0, 0, 0, 0, -1, 50, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10102, 0, 0, 0, 0, -1, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10103, -1, 0, 0, 0, 0, 102, 0, 0, -1, 3, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10201, 0, 0, 0, 0, -1, 50, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10202, 0, 0, 0, 0, 0, -1, 2, 0, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10301, 0, 0, 0, 0, -1, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10401, 0, 0, 0, 0, -1, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10501, 0, 0, 0, 0, -1, 100, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10502, 0, 0, 0, 0, 0, 20, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10601, -1, 0, 0, 0, -1, 105, 0, 0, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10602, 0, 0, 0, 0, -1, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [DisplayFormat], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10603, 0, 0, 0, 0, -1, ',0.0000', -1, 3, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10701, 0, 0, 0, 0, -1, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10702, 0, 0, 0, 0, 0, 255, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10703, 0, 0, 0, 0, 0, 1024, -1, 3, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10704, -1, 0, 0, 0, 0, 108, 0, 0, -1, 4, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10801, 0, 0, 0, 0, -1, 50, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10901, 0, 0, 0, 0, 0, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10902, 0, 0, 0, 0, 0, 255, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10903, 0, 0, 0, 0, 0, -1, 3, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10904, -1, 0, 0, 0, 0, 111, 0, 0, -1, 4, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Link_Table_ID], [Selector_ID], [LineRight_id], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10905, -1, 0, 0, 0, 0, 112, 0, 0, -1, 5, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10906, 0, 0, 0, 0, 0, 255, -1, 6, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (10907, 0, 0, 0, 0, 0, -1, 7, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (11001, 0, 0, 0, 0, -1, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (11002, 0, 0, 0, 0, 0, -1, 2, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (11101, 0, 0, 0, 0, 0, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Length], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (11201, 0, 0, 0, 0, 0, 255, -1, 1, -1, 0)
GO
INSERT INTO [_columns] ([object_id], [IsLink], [IsCalc], [IsSelector], [IsInner], [Required], [Visible], [Ord], [VisibleInGrid], [Status]) VALUES (11202, 0, 0, 0, 0, 0, -1, 2, -1, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (200, 0, 'regDvizhenieDeneg', 'Доходы/Расходы', 2, 0, 4, 0)
GO
INSERT INTO [_Registers] ([object_id]) VALUES (200)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2001, 200, 100, 0, 0)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2002, 200, 105, 2001, 10003)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2003, 200, 101, 2001, 10004)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2004, 200, 102, 2001, 10005)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2005, 200, 104, 2001, 10006)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2006, 200, 103, 2001, 10007)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2007, 200, 103, 2001, 10008)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (1, 2001, 10001, -1, 1, -1, 0, 'Дата', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (2, 2001, 10003, -1, 2, -1, 0, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (3, 2002, 10501, -1, 2, -1, 3, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (4, 2001, 10004, -1, 3, -1, 0, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (5, 2003, 10101, -1, 3, -1, 3, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (6, 2003, 10102, -1, 4, 0, 3, NULL, 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (7, 2001, 10005, -1, 5, -1, 0, 'Группы бюджета', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (8, 2004, 10201, -1, 5, -1, 3, 'Группы бюджета', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (9, 2001, 10002, -1, 6, 0, 0, 'Сумма', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (10, 2001, 10009, -1, 7, -1, 0, 'Комментарий', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (11, 2001, 10010, -1, 8, -1, 3, 'Сумма', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (12, 2001, 10011, -1, 9, -1, 3, 'Сумма в пересчёте', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (13, 2001, 10006, -1, 10, -1, 0, 'Кто/кому', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (14, 2005, 10401, -1, 10, -1, 3, 'ФИО', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (15, 2001, 10007, -1, 11, -1, 0, 'Счет-Откуда', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (16, 2006, 10301, -1, 11, -1, 3, 'Счет-Откуда', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (17, 2001, 10008, -1, 12, -1, 0, 'Счет-Куда', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (18, 2007, 10301, -1, 12, -1, 3, 'Счет-Куда', 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (201, 0, 'regPrihodRashod', 'Анализ', 2, 0, 4, 0)
GO
INSERT INTO [_Registers] ([object_id]) VALUES (201)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2101, 201, 100, 0, 0)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2102, 201, 105, 2101, 10003)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2103, 201, 101, 2101, 10004)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2104, 201, 102, 2101, 10005)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2105, 201, 104, 2101, 10006)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (19, 2101, 10001, -1, 1, -1, 0, 'Дата', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (20, 2101, 10003, -1, 2, -1, 0, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (21, 2102, 10501, -1, 2, -1, 3, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (22, 2101, 10004, -1, 3, -1, 0, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (23, 2103, 10101, -1, 3, -1, 3, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (24, 2101, 10005, -1, 4, -1, 0, 'Группы бюджета', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (25, 2104, 10201, -1, 4, -1, 3, 'Группы бюджета', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (26, 2101, 10002, -1, 5, -1, 0, 'Сумма', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (27, 2101, 10006, -1, 6, -1, 0, 'Кто/кому', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (28, 2105, 10401, -1, 6, -1, 3, 'ФИО', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (29, 2101, 10009, -1, 7, -1, 0, 'Комментарий', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (30, 2103, 10102, -1, 8, 0, 3, NULL, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (202, 0, 'regCurrency', 'Курсы валют', 2, 0, 4, 0)
GO
INSERT INTO [_Registers] ([object_id]) VALUES (202)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2201, 202, 106, 0, 0)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2202, 202, 105, 2201, 10601)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (31, 2201, 10601, -1, 1, -1, 0, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (32, 2201, 10602, -1, 2, -1, 0, 'Дата', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (33, 2201, 10603, -1, 3, -1, 0, 'Курс', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (34, 2202, 10501, -1, 1, -1, 3, 'Валюта', 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (203, 0, 'regEvent', 'Заметки', 2, 0, 4, 0)
GO
INSERT INTO [_Registers] ([object_id]) VALUES (203)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2301, 203, 107, 0, 0)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2302, 203, 108, 2301, 10704)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (35, 2301, 10701, -1, 1, -1, 0, 'Дата', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (36, 2301, 10702, -1, 2, -1, 0, 'Наименование', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (37, 2301, 10703, -1, 3, -1, 0, 'Описание', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (38, 2301, 10704, -1, 4, 0, 3, 'Тип события', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (39, 2302, 10801, -1, 5, 0, 3, NULL, 0)
GO
INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], [IsUser], [ObjectsTypes_id], [Del]) VALUES (204, 0, 'regAccountBalance', 'Остатки на счетах', 2, 0, 4, 0)
GO
INSERT INTO [_Registers] ([object_id]) VALUES (204)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2401, 204, 100, 0, 0)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2402, 204, 103, 2401, 10007)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2403, 204, 105, 2401, 10003)
GO
INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], [Link_Column_ID]) VALUES (2404, 204, 101, 2401, 10004)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (40, 2401, 10007, -1, 1, -1, 0, 'Счет', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (41, 2401, 10003, -1, 2, -1, 0, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (42, 2401, 10004, -1, 3, -1, 0, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (43, 2401, 10002, -1, 4, -1, 0, 'Сумма', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (44, 2401, 10001, -1, 5, -1, 0, 'Дата', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (45, 2402, 10301, -1, 1, -1, 3, 'Счет', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (46, 2403, 10501, -1, 2, -1, 3, 'Валюта', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (47, 2404, 10101, -1, 3, -1, 3, 'Тип операции', 0)
GO
INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], [Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (48, 2404, 10102, -1, 6, 0, 3, NULL, 0)
