// A second, independent SQLite connection for the storage tests: it looks at (and
// interferes with) the store's file the way another process would.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Testing {

class SqliteProbe {
public:
    explicit SqliteProbe(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("probe: cannot open " + file.string());
        sqlite3_busy_timeout(db_, 2000);
    }
    ~SqliteProbe() { sqlite3_close_v2(db_); }
    SqliteProbe(const SqliteProbe&) = delete;
    SqliteProbe& operator=(const SqliteProbe&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error("probe: " + sql + ": " + message);
        }
    }

    // The first column of the first row, as text ("" when there is no row).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error("probe: " + sql + ": " + sqlite3_errmsg(db_));
        std::string result;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error("probe: " + sql + ": " + sqlite3_errstr(rc));
        return result;
    }

    long long Number(const std::string& sql) { return std::stoll(Text(sql)); }

private:
    sqlite3* db_ = nullptr;
};

} // namespace Testing
