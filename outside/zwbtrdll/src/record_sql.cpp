/*
 * Writes the SQL text of the record operations and runs none of it. The parameter numbers are a
 * contract with the code that binds them, such as bind_record and bind_walk. Reads select their
 * columns through columns(), so one routine can copy any row. Key flags are taken from the
 * referenced spec at each call, so that spec must outlive the object and be filled in first.
 */
#include "record_sql.h"

namespace zwbtr {

std::string key_column(int key) {
    return "k" + std::to_string(key);
}
std::string seq_column(int key) {
    return "s" + std::to_string(key);
}

namespace {

std::string k(int key) {
    return key_column(key);
}
std::string s(int key) {
    return seq_column(key);
}

} // namespace

std::string RecordSql::columns(int key) const {
    // The fillers keep the row at four columns, with or without a key.
    if (key < 0) return "pos, data, NULL, 0";
    return "pos, data, " + k(key) + ", " + s(key);
}

std::string RecordSql::order(int key, bool ascending) const {
    const char* dir = ascending ? " ASC" : " DESC";
    // A unique key settles the order alone; duplicates need the sequence and then the position.
    if (!spec_.keys[key].duplicates()) return k(key) + dir;
    return k(key) + dir + ", " + s(key) + dir + ", pos" + dir;
}

// The direction puts the nearest match first, so LIMIT 1 picks it. Among keys 10, 20 and 30, Less
// than 30 sorts downwards and finds 20.
std::string RecordSql::seek(int key, KeySeek how) const {
    const char* compare = "";
    bool ascending = true;
    switch (how) {
    case KeySeek::Equal:
        compare = " = ";
        break;
    case KeySeek::Greater:
        compare = " > ";
        break;
    case KeySeek::GreaterOrEqual:
        compare = " >= ";
        break;
    case KeySeek::Less:
        compare = " < ";
        ascending = false;
        break;
    case KeySeek::LessOrEqual:
        compare = " <= ";
        ascending = false;
        break;
    case KeySeek::Last:
        ascending = false;
        break;
    default:
        break;
    }
    std::string where = *compare ? " WHERE " + k(key) + compare + param(1) : "";
    return "SELECT " + columns(key) + " FROM " + table_ + where + " ORDER BY " +
           order(key, ascending) + " LIMIT 1";
}

int RecordSql::walk_limit_parameter(int key) const {
    return key >= 0 && spec_.keys[key].duplicates() ? 4 : 2;
}

std::string RecordSql::walk(int key, bool forward) const {
    const char* op = forward ? " > " : " < ";
    std::string limit = " LIMIT " + param(walk_limit_parameter(key));
    std::string select = "SELECT " + columns(key) + " FROM " + table_ + " WHERE ";
    if (key < 0) {
        return select + "pos" + op + param(1) + " ORDER BY pos" + (forward ? " ASC" : " DESC") +
               limit;
    }
    // The row comparison goes column by column: after (A, 1, 7) come the later duplicates of A,
    // then the next key value.
    std::string where = spec_.keys[key].duplicates()
                            ? "(" + k(key) + ", " + s(key) + ", pos)" + op + "(" + param(1) + ", " +
                                  param(2) + ", " + param(3) + ")"
                            : k(key) + op + param(1);
    return select + where + " ORDER BY " + order(key, forward) + limit;
}

std::string RecordSql::end(bool first) const {
    return "SELECT " + columns(-1) + " FROM " + table_ + " ORDER BY pos" +
           (first ? " ASC" : " DESC") + " LIMIT 1";
}

std::string RecordSql::read_at(int key) const {
    return "SELECT " + columns(key) + " FROM " + table_ + " WHERE pos = " + param(1);
}

// The next sequence of a duplicate value: after every record that has it.
std::string RecordSql::next_seq(int key, int value) const {
    return "(SELECT coalesce(max(r." + s(key) + ") + 1, 0) FROM " + table_ + " AS r WHERE r." +
           k(key) + " = " + param(value) + ")";
}

std::string RecordSql::insert() const {
    std::string names = "data", values = param(1);
    for (int key = 0; key < int(spec_.keys.size()); ++key) {
        names += ", " + k(key) + ", " + s(key);
        values += ", " + param(key + 2) + ", ";
        values += spec_.keys[key].duplicates() ? next_seq(key, key + 2) : "0";
    }
    return "INSERT INTO " + table_ + "(" + names + ") VALUES(" + values + ")";
}

std::string RecordSql::update() const {
    int n = int(spec_.keys.size());
    std::string sets = "data = " + param(1), where = "pos = " + param(n + 2);
    for (int key = 0; key < n; ++key) {
        const KeySpec& ks = spec_.keys[key];
        sets += ", " + k(key) + " = " + param(key + 2);
        if (ks.duplicates()) {
            // Column names on the right stand for the old values, so the CASE compares the old key
            // with the new one. An unchanged key keeps its sequence, and a changed one goes behind
            // the duplicates of its new value.
            sets += ", " + s(key) + " = CASE WHEN " + k(key) + " = " + param(key + 2) + " THEN " +
                    s(key) + " ELSE " + next_seq(key, key + 2) + " END";
        }
        // A changed non-modifiable key makes the WHERE fail, so the row stays untouched.
        if (!ks.modifiable()) where += " AND " + k(key) + " = " + param(key + 2);
    }
    return "UPDATE " + table_ + " SET " + sets + " WHERE " + where;
}

std::string RecordSql::remove() const {
    return "DELETE FROM " + table_ + " WHERE pos = " + param(1);
}

std::string RecordSql::count() const {
    return "SELECT count(*) FROM " + table_;
}

} // namespace zwbtr
