# A load balancer activation is imported by its origin's ID, the network and the version:
# `ORIGIN_ID,NETWORK,VERSION`.
terraform import tivrak_fennics_corvane_activation.example storefront_lb,STAGING,3
