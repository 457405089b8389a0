/*
 * Registers the abstract facade; its shared statuses are inline statics in the header.
 */
#include "ads/mediation_handler.h"

namespace haulage::game {

HAULAGE_REGISTER(MediationHandler);

}  // namespace haulage::game
