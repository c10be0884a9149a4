#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace glimvale {

// Records, in the order raised, the hub events of the board, the touch gate, the items, their
// flights and the level, from Start until Stop (or its end), each with the frame it was raised
// in and the values that tell it apart; notes of what raised no event (a test double's call)
// go in among them. Writes them with runs of item events folded into one line of counts. The
// one event recorder of the batch and of the tests. Main thread only.
class BoardEventLog {
public:
    struct Entry {
        int frame = 0;
        std::string name;
        std::string details;  // empty when the event carries nothing worth showing
        bool itemEvent = false;
    };

    BoardEventLog() = default;
    ~BoardEventLog();
    BoardEventLog(const BoardEventLog&) = delete;
    BoardEventLog& operator=(const BoardEventLog&) = delete;

    void Start();
    void Stop();
    const std::vector<Entry>& Entries() const { return _entries; }
    // The names of the recorded events, in order; item events only when asked for.
    std::vector<std::string> Names(bool withItemEvents = false) const;
    // Every entry in order, item events and notes included, as "Name" or "Name(details)";
    // with `only`, just the entries of those names.
    std::vector<std::string> Trace(std::initializer_list<std::string_view> only = {}) const;
    // Puts something that raised no event in the sequence, while recording.
    void Note(std::string name, std::string details = {});
    void Clear() { _entries.clear(); }
    void Write(std::ostream& out) const;

    // One handler per recorded event, told apart by the event's index in the catalogue.
    template <int Index, class Args>
    void Record(const Args& args);

private:
    void Add(int index, std::string details);

    std::vector<Entry> _entries;
    bool _recording = false;
};

}  // namespace glimvale
