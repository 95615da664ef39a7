#include "messages/MessageRelations.h"

#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/Validity.h"

// Two generals are asked through the general record's kinship tests; a
// general and a princess, in either order, through the test that takes the
// princess.
int MessagePersonRelation(int code, CBushouHandle ga, CHimeHandle ha, CBushouHandle gb, CHimeHandle hb)
{
    const bool aGeneral = IsValidBushou(ga) != 0;
    const bool bGeneral = IsValidBushou(gb) != 0;
    const bool aPrincess = !aGeneral && IsValidHime(ha);
    const bool bPrincess = !bGeneral && IsValidHime(hb);
    if (aGeneral && bGeneral) {
        switch (code) {
        case 206:
            return ga->IsParentChildOf(gb) ? 1 : 0;
        case 207:
            return ga->IsSiblingOf(gb) ? 1 : 0;
        case 208:
            return ga->IsSameBloodline(gb) ? 1 : 0;
        default:
            return 0;  // two generals are never married
        }
    }
    if (!(aGeneral && bPrincess) && !(aPrincess && bGeneral))
        return 0;
    CBushouHandle general = aGeneral ? ga : gb;
    CHimeHandle princess = aPrincess ? ha : hb;
    switch (code) {
    case 206:
        return princess->IsDaughterOf(general) ? 1 : 0;
    case 207:
        return general->IsSisterOrSisterInLaw(princess) ? 1 : 0;
    case 208:
        return general->IsSameBloodlineHime(princess) ? 1 : 0;
    case 209:
        return (aGeneral ? general->IsHusbandOf(princess) : princess->IsMarriedTo(general)) ? 1 : 0;
    default:
        return 0;
    }
}
