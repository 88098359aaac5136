/*
 * Loads JSON in stages, each of which can refuse with a reason: the path's kind and size, the
 * parse, then a walk over the parsed values against the limits. readJsonFile does the first and
 * hands the text to parseJson, which does the rest. The result is built in a local document and
 * moved out only after the last check, so a refusal leaves the caller's value as it was. jsonText
 * goes the other way, from document to text.
 */
#include "engine/core/json_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/atomic_file.h"
#include "engine/core/quoted_text.h"

namespace updraft {

namespace fs = std::filesystem;

std::optional<std::string> checkJsonLimits(const Json& doc, const JsonLimits& limits) {
    // An explicit stack takes the place of recursion, so nesting costs heap, not call stack. The
    // root has depth 1: with maxNesting 2, [[5]] passes, as the number at depth 3 is skipped
    // before the depth test, and [[[]]] is refused.
    std::vector<std::pair<const Json*, int>> stack{{&doc, 1}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (j->is_string()) {
            if (j->get_ref<const std::string&>().size() > limits.maxTextLength)
                return "holds a text longer than " + std::to_string(limits.maxTextLength) +
                       " bytes";
            continue;
        }
        if (!j->is_structured()) continue;
        if (depth > limits.maxNesting)
            return "nests lists and objects deeper than " + std::to_string(limits.maxNesting);
        if (j->size() > limits.maxMembers)
            return "holds a list or object of more than " + std::to_string(limits.maxMembers) +
                   " entries";
        if (j->is_object()) {
            for (auto it = j->begin(); it != j->end(); ++it) {
                if (it.key().size() > limits.maxTextLength)
                    return "holds a key longer than " + std::to_string(limits.maxTextLength) +
                           " bytes";
                stack.push_back({&it.value(), depth + 1});
            }
        } else {
            for (const Json& e : *j) stack.push_back({&e, depth + 1});
        }
    }
    return std::nullopt;
}

std::optional<std::string> parseJson(const std::string& text, Json& out, const JsonLimits& limits) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // Parse errors and numbers that do not fit (1e400) alike. The message quotes the
        // file's own bytes, which may be anything.
        return "is not valid JSON (" + safeQuote(e.what()) + ")";
    }
    if (auto why = checkJsonLimits(doc, limits)) return why;
    out = std::move(doc);
    return std::nullopt;
}

std::optional<std::string> readJsonFile(const std::string& path, Json& out,
                                        const JsonLimits& limits) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    // The kind is settled before the file is opened: opening a named pipe, for one, could wait
    // without end for a writer.
    if (fs::is_directory(status)) return std::string("is a directory");
    if (!fs::is_regular_file(status)) return std::string("is not a regular file");
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    if (size > limits.maxBytes)
        return "is larger than " + std::to_string(limits.maxBytes) + " bytes";
    std::string text;
    if (!readWholeFile(path, text)) return std::string("cannot be read (") + std::strerror(errno) + ")";
    // The file may have grown since it was measured.
    if (text.size() > limits.maxBytes)
        return "is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return parseJson(text, out, limits);
}

std::string jsonText(const Json& doc, int indent) {
    return doc.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace updraft
