# A load balancer is imported by its conditional origin's ID: `ORIGIN_ID`. The highest version of the
# origin becomes the one the resource manages.
terraform import tivrak_fennics_corvane.example storefront_lb
