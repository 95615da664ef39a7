#pragma once
// Root of the game's own object tree: processes, campaign records, map cells
// and the world. Nothing but a type id and a validity test.

#include <cstdint>

class CTypedObject {
public:
    virtual ~CTypedObject() = default;
    // -2 for objects of no record kind; -1 marks an invalid object.
    virtual int32_t GetTypeId() const { return -2; }
    virtual bool IsValid() const { return GetTypeId() != -1; }

    // The world's own AssignIds and DeleteContents end by calling these.
    bool AssignIds() { return true; }
    void DeleteContents() {}
};
