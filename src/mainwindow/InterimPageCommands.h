#pragma once

class TFrm_shopmanage;

// Page commands whose pages are not built yet: each tests its right and opens
// its (still empty) page. A page's own code takes its commands out of here
// when it arrives.
void wireInterimPageCommands(TFrm_shopmanage &window);
