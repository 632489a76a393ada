/*
 * Gathers the form's widget pointers into one table, so that code using the configuration need not
 * know the form's numbering.
 */
#include "ui/window_controls.h"

#include "ui_main_window.h"

ConfigControls windowConfigControls(const Ui::TForm1& ui)
{
    ConfigControls config;
    // A row's position is its slot index: index 1 takes Edit2, Edit15 and the RadioButton1 and
    // RadioButton2 pair, so reordering rows would swap slots.
    config.slots = {{
        {ui.Edit1, ui.Edit14, ui.RadioButton5, ui.RadioButton6},
        {ui.Edit2, ui.Edit15, ui.RadioButton1, ui.RadioButton2},
        {ui.Edit3, ui.Edit16, ui.RadioButton3, ui.RadioButton4},
        {ui.Edit4, ui.Edit17, ui.RadioButton7, ui.RadioButton8},
        {ui.Edit5, ui.Edit18, ui.RadioButton9, ui.RadioButton10},
        {ui.Edit6, ui.Edit19, ui.RadioButton11, ui.RadioButton12},
        {ui.Edit7, ui.Edit20, ui.RadioButton13, ui.RadioButton14},
        {ui.Edit8, ui.Edit21, ui.RadioButton15, ui.RadioButton16},
    }};
    config.beaconInterval = ui.Edit9;
    config.txDelay = ui.Edit10;
    config.symbols = {{{ui.Edit11, ui.Edit12}, {ui.Edit22, ui.Edit23}, {ui.Edit24, ui.Edit25}, {ui.Edit26, ui.Edit27}}};
    return config;
}
