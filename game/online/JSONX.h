// The request body builder: a JSON object whose members keep the order in which they were
// added, written compactly. Every body the game sends to its web services is made with it.
#pragma once

#include <rapidjson/document.h>

#include <string>

// The document itself is the object; a new one holds {}. Names and string values are copied
// when added, so the caller's text may be temporary. Duplicate names are written twice.
class JSONX : public rapidjson::Document {
public:
    JSONX();

    void add(const char* name, const char* value);   // a JSON string (null reads as "")
    void addInt(const char* name, int value);        // a JSON integer
    // A number: the float widened to double, so 0.1 is written 0.10000000149011612 and whole
    // values keep ".0". A NaN or infinity, which JSON cannot hold, is written 0.0.
    void addfloat(const char* name, float value);

    // Compact JSON: no white space, members in insertion order, RapidJSON's string escapes.
    std::string getJSON() const;
};
