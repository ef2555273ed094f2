#pragma once

// What the MIDI ports window tells the main window: the MIDI-ready state (both
// port lamps lit) and, when the second Windows device reports open, a request
// for the whole configuration. The main window registers itself; until one is
// registered the calls go nowhere.
class MidiStatus {
public:
    virtual ~MidiStatus() = default;
    virtual void setmidiok(bool ok) = 0;
    virtual void rqallconfig() = 0;

    // nullptr disconnects.
    static void setTarget(MidiStatus* target) { target_ = target; }
    static MidiStatus* target() { return target_; }

    static void reportMidiOk(bool ok)
    {
        if (target_)
            target_->setmidiok(ok);
    }
    static void requestAllConfig()
    {
        if (target_)
            target_->rqallconfig();
    }

private:
    static inline MidiStatus* target_ = nullptr;
};
