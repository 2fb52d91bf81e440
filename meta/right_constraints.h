// The rights a loaded journal, dictionary, procedure or link column carries:
// the user's level on the object itself, the saved filters that restrict a
// journal's rows, and the level on the object whose row rights apply.
#pragma once

#include "meta/right_checker.h"

#include <QString>

#include <vector>

class TADOConnection;

// Whose information LoadObjectInfo reads; journals also collect filters.
inline constexpr int rmDictionary = 0;
inline constexpr int rmRegister = 1;
inline constexpr int rmProcedure = 2;

class TRightConstraints {
public:
    int ObjectID = -1;
    int ObjectLevel = rlNone;
    int RightLevel = rlFull;
    std::vector<int> FilterIDs;
    bool IsAdmin = false;
    QString RightName;
    int Mode = rmDictionary;
    std::vector<int> RowIDs;
    // Where the queries run; the session's main connection when not set.
    TADOConnection* Connection = nullptr;

    void Assign(const TRightConstraints& source);
    // The user's level on the object named so (full rights for an empty name).
    void LoadByName(const QString& name);
    // The level on the right object with that id and, where it limits the
    // rows, the ids of the rows the user may see.
    void LoadForLinkRight(int objectId);
    // The condition that limits a list to the rows the user may see.
    QString RowCondition(const QString& prefix, const QString& column) const;
    // The user's level on ObjectID and, for a journal, its right filters.
    void LoadObjectInfo();
};
