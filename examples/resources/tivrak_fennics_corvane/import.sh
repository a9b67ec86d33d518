# A load balancer is imported by its conditional origin's ID: `ORIGIN_ID`. The highest version of the
# origin becomes the one the resource manages. An origin without a version imports too: the plan
# then shows the configuration's content, and the next apply creates it as the first version.
terraform import tivrak_fennics_corvane.example storefront_lb
