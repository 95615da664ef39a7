#pragma once
// The message assembler: readable message source to the byte code of the
// message files, and back (the dump).
//
// Source, in the game's code page (Big5):
//   # a comment line
//   @1005
//   [if person0.12 >= 80 & rand(100) < 50 {]勇將[person0.0][} else {]凡將[}][$]
//
// A line "@<id>" starts a message; its body runs to the next "@" line. Body
// lines lose their leading white space and their line break, so code can be
// laid out freely; "\n" writes a line break, "\t" and "\b" the other two
// formatting bytes, "\xNN" any byte, "\\", "\[", "\]", "\#", "\@" themselves.
// Everything else outside brackets is text.
//
// Inside [ ] come one or more items:
//   {  }  $  else  if COND  elif COND     structure tokens (elif is the
//                                         single else-if token)
//   call ID   jump ID   return EXPR   skip EXPR   set REF = EXPR
//   cmd X (a command letter)   single / double (text modes)
//   raw HH HH ...                          bytes as they stand
//   EXPR                                   an expression whose value or text
//                                          is printed; it begins with a term
//                                          that is not a literal
// Terms: 123, %123, person0..8, castle0..8, treasure0..8, post0..8,
// province0..8, rank0..8, daimyo0..8 (each with ".N" for attribute row N, or
// bare for the record's own handle), num0..9, text0..9, term(N) (a raw term
// code), byte(N) (a raw byte read as a term), system values by name:
// chance(E) seedchance(E) rand(E) seedrand(E) affinity(P,P) parentchild(P,P)
// siblings(P,P) bloodline(P,P) married(P,P) kin(P) year season month
// friendship(P,P) flag11 flag0 pooled(P) variant, or sys(N).
// Operators + - * / % (left to right, no precedence), relations != = == < >
// <= >=, logic & | (&& ||).

#include <cstdint>
#include <string>
#include <vector>

struct CMessageAsmLimits {
    uint32_t maxBlock = 15;     // 15 for the main file, 19 for the battle file
    uint32_t block0Area = 3095;  // block 0 may not exceed this
    uint32_t bufferSize = 32768; // other blocks may not exceed this less the area
};

typedef std::vector<std::vector<uint8_t>> MessageBlocks;

// Assembles a whole source into blocks 0 to maxBlock. On failure answers
// false with "line N: what" in *error.
bool AssembleMessages(const std::string& source, const CMessageAsmLimits& limits,
                      MessageBlocks* blocks, std::string* error);

// Assembles one message body into byte code (tests, tools).
bool AssembleMessageBody(const std::string& body, std::vector<uint8_t>* code, std::string* error);

// The source of a set of blocks; assembling it gives messages that run alike.
std::string DisassembleMessages(const MessageBlocks& blocks);
// The source of one message's bytes.
std::string DisassembleMessageCode(const uint8_t* code, size_t size);

// Writes blocks as a message file (a compressed archive, entry n = block n).
bool WriteMessageFile(const char* path, const MessageBlocks& blocks, std::string* error);
// The sample data set's MESSAGE.VRD and BFILEMSG.VRD into the folder.
bool WriteSampleMessageFiles(const std::string& folder, std::string& error);
// Reads a message file's blocks back.
bool ReadMessageFile(const char* path, MessageBlocks* blocks, std::string* error);
