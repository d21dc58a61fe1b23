#pragma once
// One row of the tables that change a field's display unit and back: the field, the unit
// quantity it shows, the other unit, a number typed in the default unit and the same value in
// the other unit.

struct UnitChangeCase {
    const char* field;
    const char* quantity;
    const char* other_unit;
    double typed;
    double converted;
};
