#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a test or a demonstration wants the simulator to do, read from the data
// part of its function-data file (see README.md).
struct Scenario
{
    std::vector<int8_t> startupCodes; // reply to the start-up check
    bool startupTerminator = false;   // end the reply with a 0 byte
    int pipeDelayMs = 0;              // create the pipe this late
    bool noPipe = false;              // never create it
    int muteFrom = -1;                // from this command on, answer nothing
    int exitAfterMs = -1;             // end the process after this long
    bool ignoreClose = false;         // keep running when the pipe closes
    int exitCpuMs = 0;                // processor time spent after the pipe closed, before the end
    int statusLength = -1;            // status reply of this many bytes instead of two per group
    int changesAt = -1;               // the status reply of this request (1 = first) reports new names and descriptions
    bool shortReplies = false;        // cut the last byte off every structure, description and values reply
    int partialFrom = -1;             // from this command on: announce 100 bytes, send 10
    int hugeFrom = -1;                // from this command on: announce hugeLength bytes
    uint32_t hugeLength = 0xFFFFFFF0u; // the length announced by hugeFrom
    int oversizeFrom = -1;             // from this command on: a real reply of 64 MiB + 1 bytes
    int cutFrom = -1;                  // at this command: announce the reply, send half of it, close the pipe
    int sigkillFrom = -1;              // at this command: the process kills itself with SIGKILL
    int listenAsUid = -1;              // listen under this user id (needs root)
    bool log = false;                  // write every message and the argument vector to <dat>.refsim.log
    bool logTimes = false;             // with log: the time of every message received and reply sent
    int outdoorTenths = 50;            // outdoor temperature at start, in tenths of a degree
    int clockMinutes = 8 * 60;         // time of day at start
    std::string title;                 // extra text in the window title
    int items = 0;                     // > 0: one plain group of this many numbers
    bool changing = false;             // those numbers change on every read
    bool rowKinds = false;             // one group holding every kind of row of the editing page
};

// Parses the text after the header's "DATA" line; unknown keys are ignored.
Scenario ParseScenario(const std::string& text);

// The data part of a function-data file: what follows the CR LF after the
// header's "DATA" line within the first 256 bytes, to the end of the file.
bool ReadDataPart(const std::string& path, std::string& data);
