// A program holding a database open, as a user's open Kavrel or jetsql holds
// it: "database_holder FILE" opens the file, prints "ready", then runs every
// line of its standard input as a statement at once, answering "ok" (or the
// error), and closes the file at the end of the input.
#include "platform/jet/database.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    jet::Database database;
    try {
        database.open(QString::fromLocal8Bit(argv[1]));
    } catch (const jet::Error& error) {
        std::printf("%s\n", error.message().toUtf8().constData());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            database.execute(QString::fromStdString(line));
            std::printf("ok\n");
        } catch (const jet::Error& error) {
            std::printf("%s\n", error.message().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}
