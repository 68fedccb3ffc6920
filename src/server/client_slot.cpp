#include "server/client_slot.h"

#include "server/answer_file.h"

void ResetClientSlot(ClientSlotTable& slots, int index)
{
    ClientSlot& slot = slots[size_t(index)];
    slot.Position = 0;
    slot.FileNumber = 0;
    slot.Answer.reset();
    slot.AnswerError = 0;
    slot.AnswerOpenedFor.clear();
    slot.RequestState = ClientSlot::Idle;
    slot.HeaderBlock.clear();
    slot.RequestPath.clear();
    slot.RequestText.clear();
    slot.Reader = HttpRequestReader();
    slot.Receiving = false;
    slot.DisplayedImage = false;
    slot.PageFile.clear();
    slot.Dispatched = false;
    slot.Counted = false;
    slot.ContinueSent = false;
    slot.Draining = false;
    slot.WaitingSince.reset();
    slot.AnswerSince.reset();
    slot.AnswerSeconds = 0;
    slot.Serial = 0;
}
