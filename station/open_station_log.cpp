#include "open_station_log.h"

#include <algorithm>
#include <filesystem>

#include "default_log_path.h"
#include "sqlite_station_log.h"
#ifdef Q470_HAVE_LIBPQ
#include "postgres_station_log.h"
#endif

namespace q470 {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool Secret(const std::string& keyword) {
    return keyword == "password" || keyword == "sslpassword";
}

// postgresql://user:password@host/db?password=...&sslpassword=...
std::string MaskedUri(const std::string& uri) {
    std::string out = uri;
    const std::size_t scheme = out.find("://") + 3;
    // The last @ before the query ends the user's part, even if the password holds a / unencoded.
    const std::size_t at = out.rfind('@', std::min(out.find('?', scheme), out.size()));
    if (at != std::string::npos && at >= scheme) {
        const std::size_t colon = out.find(':', scheme);
        if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    for (std::size_t query = out.find('?'); query != std::string::npos; query = out.find('&', query + 1)) {
        const std::size_t equals = out.find('=', query);
        const std::size_t end = std::min(out.find('&', query + 1), out.size());
        if (equals == std::string::npos || equals > end) continue;
        if (Secret(out.substr(query + 1, equals - query - 1))) out.replace(equals + 1, end - equals - 1, "***");
    }
    return out;
}

// keyword = value pairs; a value is a word, or quoted with ' and \ escapes.
std::string MaskedPairs(const std::string& pairs) {
    std::string out;
    std::size_t at = 0;
    while (at < pairs.size()) {
        const std::size_t equals = pairs.find('=', at);
        if (equals == std::string::npos) return out + pairs.substr(at);
        // The word just before the equals sign, whatever came before it.
        const std::size_t keyEnd = equals > at ? pairs.find_last_not_of(" \t", equals - 1) + 1 : at;
        const std::size_t space = keyEnd > at ? pairs.find_last_of(" \t'", keyEnd - 1) : std::string::npos;
        const std::size_t keyStart = space == std::string::npos || space < at ? at : space + 1;
        const std::string keyword = keyStart < keyEnd ? pairs.substr(keyStart, keyEnd - keyStart) : "";
        std::size_t value = pairs.find_first_not_of(" \t", equals + 1);
        if (value == std::string::npos) value = pairs.size();
        std::size_t end = value;
        if (end < pairs.size() && pairs[end] == '\'') {
            for (++end; end < pairs.size() && pairs[end] != '\''; ++end) {
                if (pairs[end] == '\\') ++end;
            }
            end = std::min(end + 1, pairs.size());
        } else {
            while (end < pairs.size() && pairs[end] != ' ' && pairs[end] != '\t') end += pairs[end] == '\\' ? 2 : 1;
            end = std::min(end, pairs.size());
        }
        out += pairs.substr(at, value - at);
        out += Secret(keyword) ? std::string("***") : pairs.substr(value, end - value);
        at = end;
    }
    return out;
}

}  // namespace

std::string MaskedTarget(const std::string& target) {
    if (!IsDatabaseTarget(target)) return target;
    return target.find("://") != std::string::npos && target.find("://") < target.find('=') ? MaskedUri(target)
                                                                                            : MaskedPairs(target);
}

bool IsDatabaseTarget(const std::string& target) {
    if (StartsWith(target, "postgresql://") || StartsWith(target, "postgres://")) return true;
    std::size_t at = target.find_first_not_of(" \t");
    const std::size_t word = at;
    while (at < target.size() && ((target[at] >= 'a' && target[at] <= 'z') || target[at] == '_')) ++at;
    if (at == word || at == std::string::npos) return false;
    at = target.find_first_not_of(" \t", at);
    return at != std::string::npos && target[at] == '=';
}

std::unique_ptr<StationLog> OpenStationLog(const std::string& target, const StationIdentity& identity, LogAccess access,
                                           LogError& error) {
    if (!IsDatabaseTarget(target)) {
        const std::string path = target.empty() ? DefaultLogPath() : target;
        if (path.empty()) {
            error = {LogError::Kind::CannotOpen, {}};
            return nullptr;
        }
        return SqliteStationLog::Open(path, identity, access, error);
    }
#ifdef Q470_HAVE_LIBPQ
    PostgresStationLog::Options options;
    if (access == LogAccess::ReadWrite) {
        const std::string beside = DefaultLogPath();
        if (beside.empty()) {
            error = {LogError::Kind::CannotOpen, {}};
            return nullptr;
        }
        options.journalFolder = (std::filesystem::path(beside).parent_path() / "journal").string();
    }
    return PostgresStationLog::Open(target, identity, access, options, error);
#else
    error = {LogError::Kind::Unsupported, {}};
    return nullptr;
#endif
}

}  // namespace q470
