// Builds the template database "Varnoth4DB/template.db" under a writable directory from XML sources, for the
// host and the tests: the layer itself only reads that database.
#pragma once

#include <map>
#include <string>

class TemplateDbBuilder {
public:
    // The four templates the layer reads, by row name.
    static constexpr const char* kNames[] = {"gve", "item", "misc", "gvereward"};

    // Writes one row per (name, text) pair into <writableDir>/Varnoth4DB/template.db, creating the folder,
    // the file and the table as needed; rows are stored by insert-or-replace with bound values and a hash of
    // the text. Each of the four known templates is parsed first: a source that does not parse throws and
    // nothing is written. Gives the database path.
    static std::string build(const std::string& writableDir, const std::map<std::string, std::string>& rows);

    // Reads "<name>.xml" for each of the four names from `sourceDir` and builds from them.
    static std::string buildFromDirectory(const std::string& writableDir, const std::string& sourceDir);

    // Hex hash of a template text (CRC-32).
    static std::string hashOf(const std::string& text);
};
