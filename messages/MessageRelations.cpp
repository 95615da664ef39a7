#include "messages/MessageRelations.h"

#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/Validity.h"

// Two generals need the kinship tests of the general record; until those are
// in the world model they answer no. A general and a princess are answered
// from the princess's side.
int MessagePersonRelation(int code, CBushouHandle ga, CHimeHandle ha, CBushouHandle gb, CHimeHandle hb)
{
    const bool aGeneral = IsValidBushou(ga) != 0;
    const bool bGeneral = IsValidBushou(gb) != 0;
    const bool aPrincess = !aGeneral && IsValidHime(ha);
    const bool bPrincess = !bGeneral && IsValidHime(hb);
    CBushouHandle general = aGeneral ? ga : gb;
    CHimeHandle princess = aPrincess ? ha : hb;
    const bool mixed = (aGeneral && bPrincess) || (aPrincess && bGeneral);
    switch (code) {
    case 206:
        return mixed && princess->IsDaughterOf(general) ? 1 : 0;
    case 209:
        // General a and princess b, or princess a and general b.
        return mixed && princess->IsMarriedTo(general) ? 1 : 0;
    default:
        return 0;
    }
}
