#pragma once

class TFrm_shopmanage;

// Puts each built page's content into its place in the main window, after the
// signed-in user and rights are known.
void installPages(TFrm_shopmanage &window);
