# A policy is imported by its name: `POLICY_NAME`.
terraform import tivrak_fennics_policy.example storefront_redirects
