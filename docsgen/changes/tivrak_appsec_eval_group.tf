# Another attack group of the policy's evaluation rule set, and a condition exception the platform takes.
resource "tivrak_appsec_eval_group" "example" {
  attack_group = "XSS"
  condition_exception = jsonencode({
    exception = { specificHeaderCookieParamXmlOrJsonNames = [{ names = ["search_history"], selector = "REQUEST_COOKIES" }] }
  })
}
