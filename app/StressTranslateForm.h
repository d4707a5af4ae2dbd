#pragma once

class QWidget;

// Translates a window and everything it holds into the active language, always from the
// design texts: captions, group titles, page captions, hints, accessible names, menu items,
// window titles and the column titles of lists and grids. Each design text is kept on its
// control as a dynamic property ("corvaneDesign.<what>") the first time the control is seen,
// so any language can follow any other. Texts the program writes at run time are left alone:
// a control marked with the property "corvaneRuntimeText" keeps its text, one marked with
// "corvaneRuntimeToolTip" its hint. Text boxes keep their contents.
void TranslateForm(QWidget *window);
