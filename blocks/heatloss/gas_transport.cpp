/*
 * Collects hydrogen heat capacity, scaled by 1000 to the J/(kg K) of GasTransport, with viscosity
 * and conductivity at one state.
 */
#include "blocks/heatloss/convection.hpp"
#include "hydrogen/conductivity.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/viscosity.hpp"

namespace blocks {

GasTransport gasTransportProperties(double rho, double T) {
    return {1000.0 * hydrogen::hydrogenIsobaricHeatCapacity(rho, T),
            hydrogen::hydrogenViscosity(rho, T), hydrogen::hydrogenThermalConductivity(rho, T)};
}

}  // namespace blocks
