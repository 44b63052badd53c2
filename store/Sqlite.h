#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace quillon {

// One connection to an SQLite file; closed with the object.
class TSqlite {
  public:
    // Opens Path, named as the program's other files are, read-only or to write, made when
    // missing; Fault says why not.
    TSqlite(const std::string& Path, bool ReadOnly, std::string& Fault);
    ~TSqlite();
    TSqlite(const TSqlite&) = delete;
    TSqlite& operator=(const TSqlite&) = delete;

    bool IsOpen() const { return Db_ != nullptr; }
    sqlite3* Db() const { return Db_; }
    // Runs statements that return nothing wanted; empty when done, else SQLite's words.
    std::string Execute(const char* Sql);
    std::string LastError() const;
    // Closes now; empty when done, else why not.
    std::string Close();

  private:
    sqlite3* Db_ = nullptr;
};

// One prepared statement, reset for its next use by Step's end or Reset.
class TSqliteStatement {
  public:
    TSqliteStatement(TSqlite& Db, const char* Sql, std::string& Fault);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // Parameters count from 1, as SQLite's do.
    void Bind(int At, double Value);
    void Bind(int At, int64_t Value);
    void Bind(int At, const std::string& Text);
    void BindNull(int At);
    // The next row: true while there is one; Fault says what went wrong once it stops.
    bool Step(std::string& Fault);
    void Reset();

    bool IsNull(int Column) const;
    double Real(int Column) const;
    int64_t Integer(int Column) const;
    std::string Text(int Column) const;

  private:
    TSqlite& Db_;
    sqlite3_stmt* Statement_ = nullptr;
};

}  // namespace quillon
