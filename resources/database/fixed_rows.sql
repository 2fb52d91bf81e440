/* The rows a new database starts with besides the budget's own: the
   administrator, who is the database login "admin", and the default user. */
INSERT INTO [_users] ([id], [Login], [IsAdmin], [Del]) VALUES (1, 'admin', -1, 0)
GO
INSERT INTO [_GlobalOptions] ([Name], [I]) VALUES ('idUserDefault', 1)
