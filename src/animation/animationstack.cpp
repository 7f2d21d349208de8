/*
 * Pushing pauses only the old top, since earlier pushes paused the rest; nothing here resumes
 * before ResumeTop.
 */
#include "animationstack.h"

void TAnimationStack::Push(TAnimation *animation)
{
    if (TAnimation *top = Top())
        top->Pause();
    stack_.append(animation);
}

void TAnimationStack::Remove(TAnimation *animation)
{
    stack_.removeOne(animation);
}

void TAnimationStack::ResumeTop()
{
    if (TAnimation *top = Top())
        top->Resume();
}
