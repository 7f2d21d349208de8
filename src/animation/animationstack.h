#pragma once

#include <QList>

// Something that runs over the game for a while and can stand still where it
// is: the outcome animations, the prize grow, a modal dialog over the window.
class TAnimation
{
public:
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // True while input that arrives must wait until this has ended; false
    // while input is handled between its frames, as it comes.
    virtual bool HoldsInput() const = 0;

protected:
    ~TAnimation() = default;
};

// The one rule for what starts while something else runs: the newest runs and
// everything beneath stands still where it is, frames and time left alike,
// until what lies above it has ended. Nothing here is owned.
class TAnimationStack
{
public:
    // Freezes the one on top and puts `animation` over it.
    void Push(TAnimation *animation);
    // Takes `animation` out wherever it lies; the one beneath stays frozen
    // until ResumeTop, so that whatever follows an ending can still be put
    // over it first.
    void Remove(TAnimation *animation);
    void ResumeTop();
    void Clear() { stack_.clear(); }

    TAnimation *Top() const { return stack_.isEmpty() ? nullptr : stack_.back(); }
    // Bottom first.
    const QList<TAnimation *> &All() const { return stack_; }
    template <class T>
    bool Has() const
    {
        for (TAnimation *a : stack_)
            if (dynamic_cast<T *>(a))
                return true;
        return false;
    }

private:
    QList<TAnimation *> stack_;
};
