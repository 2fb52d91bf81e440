// The current user's rights on the metadata objects, loaded once per session
// after login. Administrators have full rights on everything.
#pragma once

#include <QString>

#include <vector>

class TADOQuery;

// Right levels.
inline constexpr int rlNone = 0;
inline constexpr int rlRead = 1;
inline constexpr int rlFull = 2;

struct TUserRight {
    QString Name;
    QString LocalName;
    int ObjectType = 0;
    int Level = rlNone;
};

class TRightChecker {
public:
    std::vector<TUserRight> Rights;
    bool IsAdmin = false;

    // Reads whether the current user is an administrator and the user's
    // level on every object, through the given query (its connection).
    void LoadRights(TADOQuery& query);
    void AddRight(const QString& name, const QString& localName, int objectType, int level);
    // Full rights for an administrator unless ignoreAdmin; otherwise the
    // level of the first right of that type and name (letter case ignored),
    // none when there is no such right.
    int GetLevel(int objectType, const QString& name, bool ignoreAdmin) const;
};
