# Another attack group of the policy's rule set.
resource "tivrak_appsec_attack_group" "example" {
  attack_group = "XSS"
}
