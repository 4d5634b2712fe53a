#pragma once
// The prediction view: per runner the mark, the predicted and the base index,
// the total aptitude and the six aptitudes of the last prediction, in the
// analysis table gridTekisei. It computes nothing: the prediction of the
// loaded race has run.

namespace Tekisei {

// Writes the whole table from the prediction's results.
void writeGridTekiseiYosou();

}  // namespace Tekisei
