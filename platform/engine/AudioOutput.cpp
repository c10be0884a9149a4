/*
 * Records the calls made to a silent audio output in a ring of fixed size. Next() claims and
 * stamps a slot, and the caller then fills in the fields its kind of call has.
 */
#include "platform/engine/AudioOutput.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace engine {
namespace {
void CopyName(std::string_view name, std::array<char, NullAudioOutput::NameBytes + 1>& into) {
    // A name of 60 bytes keeps its first 47; the array's last byte is left for the terminator that
    // Clip() and Group() rely on.
    const std::size_t bytes = std::min(name.size(), NullAudioOutput::NameBytes);
    std::copy_n(name.data(), bytes, into.data());
    into[bytes] = '\0';
}
}  // namespace

NullAudioOutput::NullAudioOutput() : _ring(RecordCapacity) {}

NullAudioOutput::Record& NullAudioOutput::Next(Call call, AudioVoice voice) {
    Record& record = _ring[_calls % RecordCapacity];
    ++_calls;
    // Overwrites the whole slot, so nothing of the record that held it before shows through.
    record = Record{.call = call, .voice = voice, .time = Time::unscaledTime()};
    return record;
}

void NullAudioOutput::Start(AudioVoice voice, const AudioStart& start) {
    Record& record = Next(Call::Start, voice);
    record.volume = start.volume;
    record.loop = start.loop;
    CopyName(start.clip, record.clip);
    CopyName(start.group, record.group);
}

void NullAudioOutput::Stop(AudioVoice voice) {
    Next(Call::Stop, voice);
}

void NullAudioOutput::Pause(AudioVoice voice) {
    Next(Call::Pause, voice);
}

void NullAudioOutput::Resume(AudioVoice voice) {
    Next(Call::Resume, voice);
}

void NullAudioOutput::SetVolume(AudioVoice voice, float volume) {
    Next(Call::Volume, voice).volume = volume;
}

std::vector<NullAudioOutput::Record> NullAudioOutput::Records() const {
    const std::size_t kept = std::min(_calls, RecordCapacity);
    std::vector<Record> records;
    records.reserve(kept);
    // After 5000 calls this runs from 904 to 4999, starting at the oldest slot not yet
    // overwritten.
    for (std::size_t index = _calls - kept; index < _calls; ++index)
        records.push_back(_ring[index % RecordCapacity]);
    return records;
}

void NullAudioOutput::Clear() {
    _calls = 0;
}

}  // namespace engine
